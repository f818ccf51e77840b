#include "game/objects/Checkpoint.h"

#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(Checkpoint, "Checkpoint", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "checkpointNo", &Checkpoint::checkpointNo);
    plainField(info, "strobeModeStore", &Checkpoint::strobeModeStore);
}

Checkpoint::Checkpoint(int x, int y, int checkpointNo, int strobeModeStore)
    : checkpointNo(checkpointNo), strobeModeStore(strobeModeStore) {
    width = TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("checkpoint");
    // Positions are floating point; the product must not overflow an Int.
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    // A death after touching it respawns the player with the picture of this
    // mode (which the player may be holding already): made with the level
    // and left in the keep.
    if (const char* asset = ThePlayer::spriteFor(strobeModeStore); *asset) util::keepPictures(asset, 2);
}

void Checkpoint::update() {
    // Every checkpoint records itself, spawn point or not: the last one
    // touched decides where the next death leads, even when that is nowhere.
    auto hit = collide("player", x, y);
    if (auto* p = dynamic_cast<ThePlayer*>(hit.get())) {
        p->currentCheckpoint = checkpointNo;
        p->strobeModeStore = strobeModeStore;
    }
}
