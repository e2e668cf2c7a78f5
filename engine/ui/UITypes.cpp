/*
 * Gives the engine's UI and UI-animation types the string names under which the type registry
 * knows them. A single function makes all the calls in three groups: enums with a name for each
 * listed value, then the plain structs of the animation data, then the component types. Nothing is
 * returned or kept here, so the result lives entirely in TypeRegistry. The strings are written out
 * by hand beside the C++ identifiers, which means renaming a C++ type or enumerator leaves its
 * registered name as it was until the string is edited too.
 */
#include "engine/ui/UITypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/UIAnimator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// Each type is named by an explicit call, so a new UI component, enum or struct stays unknown to
// the registry until a line for it is added here. The alias R merely shortens the calls.
void RegisterUITypes() {
    using R = TypeRegistry;
    // Enums that belong to a class are registered with the owner's name and a dot in front, which
    // keeps a general word like ScaleMode tied to CanvasScaler.
    R::RegisterEnum<CanvasScaler::ScaleMode>({{"CONSTANT_PIXEL_SIZE", CanvasScaler::ScaleMode::CONSTANT_PIXEL_SIZE},
                                              {"SCALE_WITH_SCREEN_SIZE",
                                               CanvasScaler::ScaleMode::SCALE_WITH_SCREEN_SIZE}},
                                             "CanvasScaler.ScaleMode");
    R::RegisterEnum<CanvasScaler::ScreenMatchMode>({{"MATCH_WIDTH_OR_HEIGHT",
                                                     CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT},
                                                    {"EXPAND", CanvasScaler::ScreenMatchMode::EXPAND},
                                                    {"SHRINK", CanvasScaler::ScreenMatchMode::SHRINK}},
                                                   "CanvasScaler.ScreenMatchMode");
    R::RegisterEnum<Image::Type>({{"SIMPLE", Image::Type::SIMPLE}, {"FILLED", Image::Type::FILLED}}, "Image.Type");
    // FillMethod and Shape are declared in UIGeometry but registered under Image, so the string
    // prefix does not tell where the C++ type lives. The values are not consecutive (HORIZONTAL 0,
    // VERTICAL 1, RADIAL_360 4), and pairing each name with its enumerator keeps that gap
    // harmless: the third entry still means 4, not 2.
    R::RegisterEnum<UIGeometry::FillMethod>({{"HORIZONTAL", UIGeometry::FillMethod::HORIZONTAL},
                                             {"VERTICAL", UIGeometry::FillMethod::VERTICAL},
                                             {"RADIAL_360", UIGeometry::FillMethod::RADIAL_360}},
                                            "Image.FillMethod");
    R::RegisterEnum<UIGeometry::Shape>({{"RECTANGLE", UIGeometry::Shape::RECTANGLE},
                                        {"ELLIPSE", UIGeometry::Shape::ELLIPSE},
                                        {"RING", UIGeometry::Shape::RING},
                                        {"STAR", UIGeometry::Shape::STAR},
                                        {"STAR_RING", UIGeometry::Shape::STAR_RING}},
                                       "Image.Shape");
    R::RegisterEnum<Text::FontStyle>({{"NORMAL", Text::FontStyle::NORMAL},
                                      {"BOLD", Text::FontStyle::BOLD},
                                      {"ITALIC", Text::FontStyle::ITALIC},
                                      {"BOLD_AND_ITALIC", Text::FontStyle::BOLD_AND_ITALIC}},
                                     "Text.FontStyle");
    // TextAnchor and the two wrap modes are free enums rather than members of Text, hence their
    // names without a prefix.
    R::RegisterEnum<TextAnchor>({{"UPPER_LEFT", TextAnchor::UPPER_LEFT},
                                 {"UPPER_CENTER", TextAnchor::UPPER_CENTER},
                                 {"UPPER_RIGHT", TextAnchor::UPPER_RIGHT},
                                 {"MIDDLE_LEFT", TextAnchor::MIDDLE_LEFT},
                                 {"MIDDLE_CENTER", TextAnchor::MIDDLE_CENTER},
                                 {"MIDDLE_RIGHT", TextAnchor::MIDDLE_RIGHT},
                                 {"LOWER_LEFT", TextAnchor::LOWER_LEFT},
                                 {"LOWER_CENTER", TextAnchor::LOWER_CENTER},
                                 {"LOWER_RIGHT", TextAnchor::LOWER_RIGHT}},
                                "TextAnchor");
    R::RegisterEnum<HorizontalWrapMode>({{"WRAP", HorizontalWrapMode::WRAP},
                                         {"OVERFLOW", HorizontalWrapMode::OVERFLOW}},
                                        "HorizontalWrapMode");
    // OVERFLOW also appears in HorizontalWrapMode above. The two are separate C++ types with
    // separate name tables, so each table must name its own enumerator.
    R::RegisterEnum<VerticalWrapMode>({{"TRUNCATE", VerticalWrapMode::TRUNCATE},
                                       {"OVERFLOW", VerticalWrapMode::OVERFLOW}},
                                      "VerticalWrapMode");
    R::RegisterEnum<Selectable::Transition>({{"NONE", Selectable::Transition::NONE},
                                             {"COLOR_TINT", Selectable::Transition::COLOR_TINT}},
                                            "Selectable.Transition");
    R::RegisterEnum<UIAnimProperty>({{"ANCHORED_POSITION", UIAnimProperty::ANCHORED_POSITION},
                                     {"SCALE", UIAnimProperty::SCALE},
                                     {"SIZE", UIAnimProperty::SIZE},
                                     {"ALPHA", UIAnimProperty::ALPHA},
                                     {"ACTIVE", UIAnimProperty::ACTIVE}},
                                    "UIAnimProperty");
    // These go through RegisterStruct rather than Register, which is used below for components.
    // They stand ahead of UIAnimator, the component of the same family.
    R::RegisterStruct<UIAnimationTrack>("UIAnimationTrack");
    R::RegisterStruct<UIAnimationClip>("UIAnimationClip");
    R::RegisterStruct<UIAnimatorState>("UIAnimatorState");

    R::Register<RectTransform>("RectTransform");
    R::Register<Canvas>("Canvas");
    R::Register<CanvasScaler>("CanvasScaler");
    R::Register<CanvasGroup>("CanvasGroup");
    R::Register<SafeArea>("SafeArea");
    // Graphic gets a name of its own beside Image, Text and RaycastArea.
    R::Register<Graphic>("Graphic");
    R::Register<Image>("Image");
    R::Register<Text>("Text");
    R::Register<RaycastArea>("RaycastArea");
    R::Register<Selectable>("Selectable");
    R::Register<Button>("Button");
    R::Register<UIAnimator>("UIAnimator");
    R::Register<Animator>("Animator");
}

} // namespace engine
