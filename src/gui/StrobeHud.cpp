/*
 * Loads the eight indicator pictures once and places the indicator at (5, 5) on hudLayer.
 * updateIndicatorState and updateIndicatorFreq record the player's report and then redraw through
 * updateGraphic. updateGraphic picks a running or stopped picture by currentFreq − 1.
 */
#include "gui/StrobeHud.h"

#include <string>

#include "util/Picture.h"

namespace gui {

namespace {

// A picture missing from the assets is left out: the indicator then keeps
// whatever it showed before instead of stopping the level.
StrobeHud::ImagePtr indicator(int n, bool on) {
    // For example, n 2 with on gives "gfx/gui/strobe_indicator/2_on.png".
    return util::loadPicture("gfx/gui/strobe_indicator/" + std::to_string(n) + (on ? "_on" : "_off") +
                       ".png");
}

}  // namespace

TESSEL_DEFINE_CLASS(StrobeHud, "gui.StrobeHud", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "on_1", &StrobeHud::on_1);
    plainField(info, "on_2", &StrobeHud::on_2);
    plainField(info, "on_3", &StrobeHud::on_3);
    plainField(info, "on_4", &StrobeHud::on_4);
    plainField(info, "off_1", &StrobeHud::off_1);
    plainField(info, "off_2", &StrobeHud::off_2);
    plainField(info, "off_3", &StrobeHud::off_3);
    plainField(info, "off_4", &StrobeHud::off_4);
    plainField(info, "currentFreq", &StrobeHud::currentFreq);
    plainField(info, "strobeState", &StrobeHud::strobeState);
    plainField(info, "scaleValue", &StrobeHud::scaleValue);
}

StrobeHud::StrobeHud() {
    on_1 = indicator(1, true);
    on_2 = indicator(2, true);
    on_3 = indicator(3, true);
    on_4 = indicator(4, true);
    off_1 = indicator(1, false);
    off_2 = indicator(2, false);
    off_3 = indicator(3, false);
    off_4 = indicator(4, false);
    x = 5;
    y = 5;
    setLayer(hudLayer);
}

void StrobeHud::updateIndicatorState(bool state) {
    strobeState = state;
    updateGraphic();
}

void StrobeHud::updateIndicatorFreq(int freq) {
    // An out-of-range report still redraws, with the old frequency.
    if (freq >= 1 && freq <= 4) currentFreq = freq;
    updateGraphic();
}

void StrobeHud::updateGraphic() {
    // currentFreq 0, before any report, picks no picture but still pins the graphic and layer.
    if (currentFreq >= 1 && currentFreq <= 4) {
        const ImagePtr running[] = {on_1, on_2, on_3, on_4};
        const ImagePtr stopped[] = {off_1, off_2, off_3, off_4};
        // For example, currentFreq 3 with the cycle stopped picks stopped[2], that is off_3.
        const ImagePtr& pick = strobeState ? running[currentFreq - 1] : stopped[currentFreq - 1];
        if (pick) {
            setGraphic(pick);
            // The scale is set on the picture each time it is chosen, so a new scaleValue shows at
            // the next redraw.
            pick->scale = scaleValue;
        }
    }
    // Fixed to the screen whatever the camera does.
    if (auto g = getGraphic()) {
        g->scrollX = 0;
        g->scrollY = 0;
    }
    setLayer(hudLayer);
}

}  // namespace gui
