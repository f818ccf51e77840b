#pragma once
// Work the hub does while it waits for the player's first click, so that the
// first level opened does not pay for it: decoding the pictures that every
// level draws, making the faded pictures of what fades between pulses, and
// touching the fresh heap memory that a level's objects will take. Done in
// slices of up to 10 ms, one slice per hub step, after the hub has
// shown its first frame; nothing of it changes what the game does or shows.

#include <cstddef>

class Warmup {
public:
    // A slice stops taking new items once it has run this long: well inside
    // a 60 Hz frame, beside the hub's own cheap step, render and present, and
    // the whole warm-up is done a few hub frames after the first one, sooner
    // than a person can click on a window just shown.
    static constexpr double kSliceMs = 10.0;

    // One slice of what is left (nothing in the first two calls, which come
    // before the hub's first frame); false once everything is done. A slice
    // does at least one item, so a slice of 0 ms does exactly one.
    static bool step(double sliceMs = kSliceMs);
    static bool done();
    // Starts over (for tests: the engine's bitmap cache may have been cleared).
    static void reset();
    // Hub steps that did some of the work, and their time in milliseconds.
    static int slices();
    static double milliseconds();
    // Bytes of touched heap held for the first level, until the warm-up ends.
    static std::size_t heapHeld();
};
