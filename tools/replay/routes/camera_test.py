"""Route plan: cameraTest through all its camera nodes to its portal."""

from .common import Recorder, climb, plan, take_portal, walk


@plan("cameraTest.txt")
def camera_test(replay):
    r = Recorder(replay, """
cameraTest (no level id) through all its camera nodes to its portal.
The test loads the level before step 1.""", preamble=["1 file levels/cameraTest.oel"])
    r.until("the player lands", lambda s: s.y == 244 and s.ys == 0)
    r.comment("Along the upper ledge through nodes a and b, and off its end.")
    walk(r, "RIGHT", "off the ledge", lambda s: s.x >= 510)
    r.do("up RIGHT")
    r.comment("Fall through node c to the lower floor.")
    landed = r.until("landed", lambda s: s.y == 604 and s.ys == 0)
    r.comment("Walk left until the camera follows.")
    walk(r, "LEFT", "the camera follows left", lambda s: s.camx < landed.camx)
    r.wait(10)
    r.do("up LEFT")
    r.comment("Walk right through node d up to node e; stand while the camera glides.")
    walk(r, "RIGHT", "node e", lambda s: s.x >= 888)
    r.do("up RIGHT")
    r.until("the glide ends", lambda s: s.camx >= 800)
    r.wait(10)
    r.comment("On to the ladder through node f; climb it through node g onto the ledge.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1345)
    climb(r, 205, 1382, 214, "the ledge")
    r.comment("Onto the portal.")
    take_portal(r, lambda s: s.x >= 1412, 12, "cameraTest.txt")
