// Small helpers with which the surgery scenes carry out their shared tool protocol: tool
// states, hit tests across node spaces, the step credit, the locked tool and the endings.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/app/GameSettingsKeys.h"

namespace engine {
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class GameRefArray;
class KWTouchableSprite;
class KWTouchableSpriteDelegate;
class UI_CheerfulBalloon;
class UI_CheerfulBalloonDelegate;
class UI_Congratulations;
class UI_CongratulationsDelegate;
class UI_ToolPurchaseDelegate;
class UI_UnlockToolDialog;

namespace OperationFrame {

// --- the sub-layers ------------------------------------------------------------------------

// The layers a scene layer makes in its init and holds until its scene() adds them to the
// scene as the layer's siblings.
class SubLayers {
public:
    // Makes `count` layers; false when one could not be made (its slot stays null).
    bool make(int count);
    // Layer `index`; null when it was not made or is out of range.
    engine::Layer* at(int index) const;
    // Adds layer i to `scene` at `zOrders[i]`, in index order (missing layers and z orders
    // skipped), then lets go of all of them.
    void handTo(engine::Scene* scene, std::initializer_list<int> zOrders);
    void release() { held.clear(); }

private:
    std::vector<engine::RefPtr<engine::Layer>> held;
};

// The tint of a tool whose turn has not come.
inline constexpr engine::Color3B kWaitingTint{50, 50, 50};
// The running scene holds at most one unlock dialog, found by this tag.
inline constexpr int kUnlockDialogTag = 100;
inline constexpr int kUnlockDialogZ = 130;
inline constexpr int kCongratulationsZ = 150;
inline constexpr int kBalloonsZ = 160;
inline constexpr int kTipZ = 7;
inline constexpr int kTurnParticlesZ = 11;
inline constexpr const char* kTurnParticles = "jilu_ok.plist";
inline constexpr const char* kLockPicture = "suo.png";

// --- the tool table ----------------------------------------------------------------------

// Where a tool stands once built.
enum class ToolEntry {
    kAtHome,         // at its home
    kSlidesIn,       // right of the window at its home's height, to slide in later
    kPlacedByScene,  // the scene works its home out and places it
};

// One row of a scene's tool table.
struct ToolSpec {
    const char* picture;
    engine::Vec2 anchor;
    int z;
    float scale;
    float rotation;
    bool waiting;  // tinted until its turn
    ToolEntry entry;
    engine::Vec2 home;  // as fractions of the design size
    const char* tip;    // the picture shown while the tool is in use
    // The tools book's record; a null book icon gives the tool none.
    const char* bookIcon;
    int coins;
};

// A built tool and its home in the layer's space.
struct BuiltTool {
    KWTouchableSprite* sprite;
    engine::Vec2 home;
};

// Builds the rows of `table` in its order on `layer`: the picture (an empty tool, logged with
// `owner`, when it is missing), the delegate, touch off, anchor, z, scale, rotation, the
// waiting tint where asked, and the place its entry gives; `offScreen` maps a home to the
// start of a tool that slides in. `beforeRow(i)`, when given, runs before row i is built, for
// what a scene lays on the layer between two tools.
std::vector<BuiltTool> buildTools(const std::vector<ToolSpec>& table, engine::Node* layer,
                                  KWTouchableSpriteDelegate* delegate, const engine::Size& design,
                                  const std::function<engine::Vec2(const engine::Vec2&)>& offScreen,
                                  const char* owner, const std::function<void(int)>& beforeRow = {});
// The tip picture of row `index`; empty outside the table.
std::string tipOf(const std::vector<ToolSpec>& table, int index);

// --- tool states -------------------------------------------------------------------------

// Waiting: tinted (50, 50, 50) and, for a draggable tool, touch off. Null is ignored.
void setToolWaiting(engine::Sprite* tool);
// The turn pulse, for ever: scale to 1.0 in 0.3 s, 0.1 s wait, scale to 0.7 in 0.3 s.
void runTurnPulse(engine::Node* node);
// "jilu_ok.plist", removed when finished, added to `parent` at `position` (z 11). Null when the
// particle file cannot be read (logged by the reader) or without a parent.
engine::Node* addTurnParticles(engine::Node* parent, const engine::Vec2& position);
// The pulse and the particles as the node's own child at its centre.
void playToolAnimation(engine::Node* node);
// Enabled: touch on, white, the turn animation.
void enableTool(KWTouchableSprite* tool);

// --- spaces and hit tests ----------------------------------------------------------------

// `point` of `from`'s own space in `to`'s own space, through world coordinates.
engine::Vec2 convertPoint(const engine::Node* from, const engine::Vec2& point, const engine::Node* to);
// Where `node` stands (its position in its parent) in `space`'s own space.
engine::Vec2 positionIn(const engine::Node* node, const engine::Node* space);
// Whether `node`'s position, taken into `target`'s parent, lies in `target`'s bounding box.
bool isOver(const engine::Node* node, const engine::Node* target);
// Whether the touch, taken into `target`'s parent, lies in `target`'s bounding box.
bool touchHits(engine::Touch* touch, const engine::Node* target);
// The centre of `node`'s content in its own space.
engine::Vec2 centreOf(const engine::Node* node);

// --- the tip picture -----------------------------------------------------------------------

// Removes `tip` (with clean-up) and clears it; nothing when it is null.
void removeTip(engine::WeakNodePtr<engine::Sprite>& tip);
// Replaces `tip` by a new sprite of `file` at the point that `place` gives for the picture's
// size, on `layer` at z 7, growing from 0 and fading in over `seconds`. An empty or missing
// file leaves no tip.
void showTip(engine::WeakNodePtr<engine::Sprite>& tip, engine::Node* layer, const std::string& file,
             const std::function<engine::Vec2(const engine::Size&)>& place, float seconds);

// --- the step order --------------------------------------------------------------------------

// Entry `index` of `values`; `fallback` outside the list.
template <class T>
T entryOr(const std::vector<T>& values, int index, T fallback = T()) {
    return index >= 0 && index < static_cast<int>(values.size()) ? T(values[index]) : fallback;
}
// Marks step `index` done; false (nothing changed) when it was done already or out of range.
bool creditStep(std::vector<bool>& doneFlags, int index);
// True when every step before `index` is done and `index` itself is not.
bool isTurnOf(const std::vector<bool>& doneFlags, int index);

// --- the locked tool --------------------------------------------------------------------------

// The unlock key as stored (missing reads as locked).
bool isUnlocked(const GameBoolKey& key);
// Stores the key as true and flushes.
void storeUnlocked(const GameBoolKey& key);
// Opens the unlock offer on the running scene at z 130 with tag 100, the scene as its
// purchase delegate. Null when one is already open, there is no running scene or the
// dialog cannot be built.
UI_UnlockToolDialog* openUnlockDialog(int priceGems, const std::string& toolPicture, int toolIndex,
                                      UI_ToolPurchaseDelegate* delegate);

// --- the endings ---------------------------------------------------------------------------------

// A record list for the tools book: one record per (book icon, coins), used flags clear.
struct ToolRecordSpec {
    const char* bookIcon;
    int coins;
};
GameRefArray* makeToolRecords(const std::vector<ToolRecordSpec>& specs);
// The records of the table's rows that have a book icon, in table order.
GameRefArray* makeToolRecords(const std::vector<ToolSpec>& table);
// The balloons with `delegate`, added to `parent` (null: the running scene) at z 160.
UI_CheerfulBalloon* openBalloons(engine::Node* parent, UI_CheerfulBalloonDelegate* delegate);
// UI_Congratulations::create(skipConfirmation) on the running scene at z 150.
UI_Congratulations* openCongratulations(bool skipConfirmation, UI_CongratulationsDelegate* delegate);
// "sub_button.mp3" once.
void playButtonSound();
// Replaces the running scene, without transition, by the result scene when `finished`,
// otherwise by the hall.
void leaveOperation(bool finished);

// The strip across the top: `file` with anchor (0, 1) at (0, H), stretched to width W.
engine::Sprite* addAdStrip(engine::Node* layer, const char* file, int z, const engine::Size& design);

}  // namespace OperationFrame
