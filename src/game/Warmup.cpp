#include "game/Warmup.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "tessel/TSL.h"

namespace {

using Clock = std::chrono::steady_clock;

// Heap memory touched ahead: about what the largest level (Level13, some
// 3,000 blocks) takes when it is made.
constexpr size_t kHeapPiece = 64 * 1024;  // below the allocator's own mmap threshold
constexpr int kHeapPieces = 96;

struct State {
    bool listed = false;
    std::vector<std::string> pictures;
    size_t nextPicture = 0;
    bool fadesMade = false;
    // Owned here, so a process that ends before the warm-up does (a player
    // quitting in the first frames, a test leaving the hub) frees them with
    // the statics instead of leaving them behind.
    std::vector<std::unique_ptr<char[]>> heap;
    bool finished = false;
    int calls = 0;
    int slices = 0;
    double ms = 0;
};

State& state() {
    static State s;
    return s;
}

// Pictures that any level may draw, the strobe indicators first (every level
// shows one at once); the console's and the preloader's are left to be
// decoded when first used.
std::vector<std::string> levelPictures() {
    std::vector<std::string> first, rest;
    for (const std::string& id : Assets::idsOfType("image")) {
        if (id.rfind("gfx/", 0) != 0 || id.rfind("gfx/debug/", 0) == 0 ||
            id.rfind("gfx/preloader/", 0) == 0)
            continue;
        (id.rfind("gfx/gui/strobe_indicator/", 0) == 0 ? first : rest).push_back(id);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Touches one byte of every page: a fresh page costs a fault when first
// written, which is what the level load would otherwise pay.
void touch(char* p, size_t n) {
    volatile char* v = p;
    for (size_t i = 0; i < n; i += 4096) v[i] = 0;
}

// True when the item did some work.
bool oneItem(State& s) {
    if (s.nextPicture < s.pictures.size()) {
        if (auto bmp = tessel::TSL::getBitmap(s.pictures[s.nextPicture])) bmp->surface();
        ++s.nextPicture;
        return true;
    }
    if (!s.fadesMade) {
        TheWorld::prepareFades();
        s.fadesMade = true;
        return true;
    }
    if (s.heap.size() < size_t(kHeapPieces)) {
#if defined(__GLIBC__)
        // Freed memory at the top of the heap is kept instead of being handed
        // back at once, so that the touched pages stay for the level.
        if (s.heap.empty()) mallopt(M_TRIM_THRESHOLD, int(2 * kHeapPiece * kHeapPieces));
#endif
        auto piece = std::make_unique_for_overwrite<char[]>(kHeapPiece);
        touch(piece.get(), kHeapPiece);
        s.heap.push_back(std::move(piece));
        return true;
    }
    s.heap.clear();
    s.heap.shrink_to_fit();
    s.finished = true;
    return false;
}

}  // namespace

bool Warmup::step(double sliceMs) {
    State& s = state();
    if (s.finished) return false;
    // The first frame is rendered after the first tick's steps (two at most):
    // nothing may delay it.
    if (++s.calls <= 2) return true;
    const auto start = Clock::now();
    if (!s.listed) {
        s.pictures = levelPictures();
        s.listed = true;
    }
    while (oneItem(s)) {
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= sliceMs) break;
    }
    ++s.slices;
    s.ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return !s.finished;
}

bool Warmup::done() { return state().finished; }

void Warmup::reset() {
    state() = State{};
}

int Warmup::slices() { return state().slices; }

double Warmup::milliseconds() { return state().ms; }

std::size_t Warmup::heapHeld() { return state().heap.size() * kHeapPiece; }
