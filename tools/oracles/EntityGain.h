#pragma once
// How many entities a level's play may gain before the level fuzzer calls it
// unbounded growth, and the count against that bound after every step.
//
// A short run shows unbounded growth only as a steep start, so the bound is
// what the level itself can hold, far above what any level makes: a fixed
// margin, and for every gun the level holds at its start as many of its
// sendings as a gun keeps out at once (kMostOutPerGun). A level of many guns
// with no limit fills up to that and levels off there; it is bounded, and the
// fixed margin alone would call it a finding.

namespace tessel { class World; }

namespace oracles {

class EntityGain {
public:
    // What a level may gain besides its guns' sendings.
    static constexpr int kMargin = 2000;

    // The guns `world` holds that each keep up to kMostOutPerGun of their
    // sendings out: projectile guns, wall guns and the moving guns of each
    // kind. Read from the world's class counts, so it costs nothing per
    // entity.
    static int gunsIn(const tessel::World& world);
    // kMargin, and kMostOutPerGun for every gun in `world`.
    static int boundOf(const tessel::World& world);

    // Call after every step with the step's number: null while the current
    // world has gained at most its bound, else what was seen (valid until
    // the next call). A new world (a portal's level) counts from its own
    // first step, against its own bound, counted then and only then.
    const char* afterStep(int step);
    void reset();

    // The current world's count at its first step, its bound and the most
    // it has gained so far.
    int start() const { return start_; }
    int bound() const { return bound_; }
    int mostGained() const { return most_; }

private:
    static int boundFor(int guns);

    const tessel::World* world_ = nullptr;
    int start_ = 0;
    int guns_ = 0;
    int bound_ = 0;
    int most_ = 0;
    char message_[192] = {};
};

}  // namespace oracles
