#pragma once
// Work the hub does while it waits for the player's first click, so that the
// first level opened does not pay for it: decoding the pictures that every
// level draws, making the faded pictures of what fades between pulses, and
// touching the fresh heap memory that a level's objects will take. Done in
// slices of up to 10 ms, one slice per hub step, after the hub has
// shown its first frame; nothing of it changes what the game does or shows.

class Warmup {
public:
    // One slice of what is left (nothing in the first two calls, which come
    // before the hub's first frame); false once everything is done.
    static bool step();
    static bool done();
    // Starts over (for tests: the engine's bitmap cache may have been cleared).
    static void reset();
    // Hub steps that did some of the work, and their time in milliseconds.
    static int slices();
    static double milliseconds();
};
