"""Route plan: Level1 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, climb, plan, stop, take_portal, walk


@plan("level1.txt", bonus="level1_bonus.txt")
def level1(replay, bonus=False):
    r = Recorder(replay, """
Level1 (id 12) from the hub to the exit portal.""")
    r.comment("Hub: click the first level button (game pixels 0..63, 128..191).")
    r.wait(1)
    r.do("click 32 160")
    r.until("level 12 is current", lambda s: s.level == 12)
    r.until("the player lands", lambda s: s.ys == 0 and s.y == 364)

    r.comment("Walk right and jump onto the one-tile step.")
    walk(r, "RIGHT", "the foot of the step", lambda s: s.x >= 440)
    r.do("tap SPACE")
    r.until("on the step", lambda s: s.x > 480 and s.y == 334 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Walk on into the spike pit: the player dies and respawns at checkpoint 2.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 570 and s.y == 330)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 334 and s.ys == 0)

    r.comment("Jump the two-tile pit.")
    walk(r, "RIGHT", "the edge of the pit", lambda s: s.x >= 642)
    r.do("tap SPACE")
    r.until("across the pit", lambda s: s.x >= 720 and s.y == 334 and s.ys == 0)

    r.comment("Walk to the ladder and climb up the cliff, then step onto it.")
    walk(r, "RIGHT", "the foot of the cliff", lambda s: s.x >= 947)
    climb(r, 140, 962, 154, "the cliff top")

    r.comment("Checkpoint 3 on the cliff top.")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("At the edge take hold of the fence and cross the spikes on it.")
    walk(r, "RIGHT", "the fence", lambda s: s.x >= 1164)
    r.do("tap UP")
    walk(r, "RIGHT", "past the fence", lambda s: s.x >= 1442 and s.y == 154 and s.ys == 0)
    if bonus:
        level1_bonus(r)
        return

    r.comment("Drop down to the exit and walk onto the portal.")
    take_portal(r, lambda s: s.x >= 1776 and s.y == 364, 13, "level1.txt")


def level1_bonus(r):
    r.comment("Jump over the blocks in the top right to the nook of the bonus portal.")
    walk(r, "RIGHT", "the end of the landing", lambda s: s.x >= 1545)
    r.do("tap SPACE")
    r.until("on the first block", lambda s: s.x >= 1600 and s.y == 154 and s.ys == 0)
    stop(r)
    walk(r, "RIGHT", "the edge of the first block", lambda s: s.x >= 1636)
    r.do("tap SPACE")
    r.until("on the second block", lambda s: s.x >= 1697 and s.y == 124 and s.ys == 0)
    stop(r)
    walk(r, "RIGHT", "the edge of the second block", lambda s: s.x >= 1726)
    r.do("tap SPACE")
    r.until("in the nook", lambda s: s.x >= 1787 and s.y == 124 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 1836, 1, "level1_bonus.txt", what="on the bonus portal")
