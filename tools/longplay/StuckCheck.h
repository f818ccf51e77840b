#pragma once
// Finds a player stuck for good: one that has stayed within a pixel or two
// for a few seconds although walking keys were held both ways and jump was
// pressed, and that neither died nor climbed meanwhile. A player standing
// still by choice (no walking keys), pushing one way into a wall (it could
// turn round) or never jumping (a jump may free it) is not stuck. Steps in
// which the rules hold the player still (a player that moves only in the
// flash, between flashes) neither count nor break a stretch.

namespace longplay {

class StuckCheck {
public:
    // Three seconds of steps.
    static constexpr int kSteps = 180;
    // How far the player may shift and still count as not moving.
    static constexpr double kSlack = 2;
    // Steps each walking key must have been held within the stretch.
    static constexpr int kTriedSteps = 20;
    // Jumps that must have been pressed within the stretch.
    static constexpr int kTriedJumps = 2;

    struct Sample {
        double x = 0;
        double y = 0;
        bool left = false;   // walking keys held in the step
        bool right = false;
        bool jumped = false;  // jump pressed in the step
        bool climbing = false;
        bool frozen = false;  // the rules hold the player still in this step
        int deaths = 0;  // the player's count so far
    };

    // Takes the player after a step; true the first step a stretch is found
    // stuck (once per stretch: the player must move, climb or die before it
    // counts again).
    bool observe(const Sample& s);
    // A new level or a new player: the next sample starts afresh.
    void reset() { fresh_ = true; }

private:
    void restart(const Sample& s);

    bool fresh_ = true;
    bool reported_ = false;
    double anchorX_ = 0;
    double anchorY_ = 0;
    int deaths_ = 0;
    int steps_ = 0;
    int leftSteps_ = 0;
    int rightSteps_ = 0;
    int jumps_ = 0;
};

}  // namespace longplay
