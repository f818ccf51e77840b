"""Route plan: draftLevel10, the bonus room behind Level10."""

from .common import Recorder, plan, take_portal, use


# Monster patrols in draftLevel10, in monster x: a node in column k turns a
# monster whose left edge lies strictly between 30k - 30 and 30k + 32.
def node_span(col):
    return (30 * col - 30, 30 * col + 32)


def herded(start_x, fixed, gate, flips, first):
    """Where a monster walking left from `start_x` is after each step from
    the step `first` on: it turns on entering a fixed node's span or, while
    it is on, the gate node's; the gate goes off and on at the steps
    `flips`."""
    def at(step):
        x, v, on = start_x, -1, True
        for s in range(first, step + 1):
            if s in flips:
                on = not on
            x += v
            spans = fixed + ([gate] if on else [])
            if any(lo < x < hi for lo, hi in spans):
                v = -v
        return x, v
    return at


@plan("draftLevel10.txt")
def draft_level10(replay):
    r = Recorder(replay, """
draftLevel10 (id 10), the bonus room behind Level10, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 10")
    first = r.until("level 10 is current", lambda s: s.level == 10).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    def herd(lever_x, start_x, fixed, gate, inside, what):
        use(r, lever_x, f"{what}'s lever")
        flips = {r.now - 1}
        monster = herded(start_x, fixed, gate, flips, first)
        r.comment(f"Once {what} has walked past its node onto the plate, the lever again:\n"
                  "the node now keeps it there.")
        r.until(f"{what} turns on its plate",
                lambda s: inside(monster(s.step)[0]) and monster(s.step)[1] != monster(s.step - 1)[1],
                limit=600)
        r.do("tap E")
        r.wait(2)

    r.comment("The left lever lets the upper monster walk on over its plate.")
    herd(92, 90, [node_span(1), node_span(8)], node_span(5), lambda x: x > 190, "the upper monster")
    r.comment("The right lever does the same for the lower one.")
    herd(332, 510, [node_span(11), node_span(18)], node_span(14), lambda x: x < 380, "the lower monster")
    r.comment("Both plates are held: both doors are open.")
    take_portal(r, lambda s: s.x >= 566, 22, "draftLevel10.txt")
