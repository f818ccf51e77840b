"""Route plan: Level10noDeath, Level10 with nothing that kills."""

from .common import plan, stand_at, start_by_file, stop, take_portal, use, walk


@plan("Level10noDeath.txt")
def level10_no_death(replay):
    r = start_by_file(replay, "Level10noDeath",
                      ", Level10 with nothing that can kill the player,\n"
                      "from its start to the exit portal.", "level", 364)

    r.comment("Up onto the empty platform and off its far end.")
    stand_at(r, 150, "before the platform")
    r.do("down RIGHT")
    r.do("tap SPACE", later=1)
    r.until("on the platform", lambda s: s.y == 334 and s.ys == 0)
    walk(r, "RIGHT", "off the platform", lambda s: s.x >= 520 and s.y == 364 and s.ys == 0)

    r.comment("Pull the lever, which opens the door further on.")
    use(r, 603, "on the lever")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Down into the pit, which has no spikes, and out of it.")
    walk(r, "RIGHT", "in the pit", lambda s: s.y == 394 and s.ys == 0)
    stop(r, "RIGHT")
    r.do("down RIGHT")
    r.do("tap SPACE", later=1)
    r.until("out of the pit", lambda s: s.x >= 992 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Through the door the lever opened, to the portal.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    take_portal(r, lambda s: s.x >= 1802, 22, "Level10noDeath.txt")
