// The framework's component classes as the form-resource reader sees them: the
// published properties of each, assigned through the classes' own setters.
#include "quenlix/framework/controls/ControlClasses.h"

#include <mutex>

#include "quenlix/framework/controls/Buttons.h"
#include "quenlix/framework/controls/GraphicControl.h"
#include "quenlix/framework/controls/WinControl.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/Label.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/controls/OpenDialog.h"
#include "quenlix/framework/controls/PaintBox.h"
#include "quenlix/framework/controls/Panel.h"
#include "quenlix/framework/controls/SaveDialog.h"
#include "quenlix/framework/controls/ScrollBar.h"
#include "quenlix/framework/classes/Properties.h"
#include "quenlix/framework/graphics/GraphicsClasses.h"

namespace quenlix {

namespace {

// A font sub-property (Font.Name, Font.Height, ...): the control gets a changed
// copy of its font, the way a label expects a new font to arrive.
void ChangeFont(TControl& Control, const std::function<void(TFont&)>& Change) {
    // Changing a copy keeps the other attributes: when Font.Name and then Font.Height are set, the
    // second call starts from the font the first one left and alters only the height.
    TFont font;
    font.Assign(Control.Font());
    Change(font);
    // A label takes the new font through its own SetFont; for other controls the font object is
    // assigned in place and the parent's font is given up here.
    if (auto* label = dynamic_cast<TLabel*>(&Control)) {
        label->SetFont(&font);
    } else {
        Control.Font()->Assign(&font);
        // SetParentFont only stores the flag, so a ParentFont value applied after a font property
        // overrides this one.
        Control.SetParentFont(false);
    }
}

// Shared by the Alignment property of TLabel and TPanel, so both accept the same three names.
const std::vector<std::pair<std::string, TAlignment>> kAlignments = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

// Registers the visual classes from base to derived: below TControl, each class names as its base
// one registered earlier in this function. Keep that order when adding a class. The enum names are
// tied to their values only by the lists here, so a new enum value needs its name added by hand.
void RegisterControls() {
    // A child enters a windowed parent through SetParent, which first takes it off any former
    // parent. Left, Top, Width and Height each go through SetBounds with the other three
    // unchanged: Left 10 on a control at 0, 0 sized 75 by 25 gives 10, 0, 75, 25. Color and
    // ParentColor affect each other: SetColor clears the parent flag, while ParentColor set to
    // true copies the parent's colour only if the control already has a parent.
    TClassRegistry::Register<TControl>("TControl", "TComponent")
        .InsertInto<TWinControl>([](TWinControl& Parent, TControl& Child) { Child.SetParent(&Parent); })
        .Integer("Left", &TControl::SetLeft)
        .Integer("Top", &TControl::SetTop)
        .Integer("Width", &TControl::SetWidth)
        .Integer("Height", &TControl::SetHeight)
        .Boolean("Visible", &TControl::SetVisible)
        .Boolean("Enabled", &TControl::SetEnabled)
        .Enum<TAlign>("Align",
                      {{"alNone", alNone},
                       {"alTop", alTop},
                       {"alBottom", alBottom},
                       {"alLeft", alLeft},
                       {"alRight", alRight},
                       {"alClient", alClient}},
                      &TControl::SetAlign)
        .Color("Color", &TControl::SetColor)
        .Boolean("ParentColor", &TControl::SetParentColor)
        .Boolean("ParentFont", &TControl::SetParentFont)
        .String("Font.Name", [](TControl& C, const std::string& V) { ChangeFont(C, [&](TFont& F) { F.SetName(V); }); })
        .Integer("Font.Height", [](TControl& C, int32_t V) { ChangeFont(C, [&](TFont& F) { F.SetHeight(V); }); })
        .Integer("Font.Size", [](TControl& C, int32_t V) { ChangeFont(C, [&](TFont& F) { F.SetSize(V); }); })
        .Color("Font.Color", [](TControl& C, int32_t V) { ChangeFont(C, [&](TFont& F) { F.SetColor(V); }); })
        .Set("Font.Style",
             {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}},
             [](TControl& C, unsigned V) { ChangeFont(C, [&](TFont& F) { F.SetStyle(V); }); })
        // The character set of the font: text is UTF-8 here.
        .Ignored("Font.Charset")
        .String("Hint", &TControl::SetHint)
        .Boolean("ShowHint", &TControl::SetShowHint)
        .Boolean("ParentShowHint", &TControl::SetParentShowHint)
        .Enum<TDragMode>("DragMode", {{"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}}, &TControl::SetDragMode)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick);

    // Adds no property of its own; it is the base that TLabel and TPaintBox name.
    TClassRegistry::Register<TGraphicControl>("TGraphicControl", "TControl");

    // TabOrder and TabStop belong to this entry because their setters are members of TWinControl,
    // so labels and paint boxes, which are based on TGraphicControl, do not get them.
    TClassRegistry::Register<TWinControl>("TWinControl", "TControl")
        .Integer("TabOrder", &TWinControl::SetTabOrder)
        .Boolean("TabStop", &TWinControl::SetTabStop);

    // Menu refers to another component, a TMainMenu, and is therefore registered as a reference
    // and not as a plain value. ClientWidth and ClientHeight have setters of their own, apart from
    // the Width and Height registered for TControl.
    TClassRegistry::Register<TCustomForm>("TCustomForm", "TWinControl")
        .Integer("ClientWidth", &TCustomForm::SetClientWidth)
        .Integer("ClientHeight", &TCustomForm::SetClientHeight)
        .String("Caption", &TCustomForm::SetCaption)
        .Enum<TFormBorderStyle>("BorderStyle",
                                {{"bsNone", bsNone},
                                 {"bsSingle", bsSingle},
                                 {"bsSizeable", bsSizeable},
                                 {"bsDialog", bsDialog},
                                 {"bsToolWindow", bsToolWindow},
                                 {"bsSizeToolWin", bsSizeToolWin}},
                                &TCustomForm::SetBorderStyle)
        .Enum<TPosition>("Position",
                         {{"poDesigned", poDesigned},
                          {"poDefault", poDefault},
                          {"poDefaultPosOnly", poDefaultPosOnly},
                          {"poDefaultSizeOnly", poDefaultSizeOnly},
                          {"poScreenCenter", poScreenCenter}},
                         &TCustomForm::SetPosition)
        .Reference<TMainMenu>("Menu", &TCustomForm::SetMenu)
        .Event("OnCreate", &TCustomForm::OnCreate)
        .Event("OnShow", &TCustomForm::OnShow)
        // The window is laid out in pixels at 96 pixels per inch and never rescaled.
        .Ignored("PixelsPerInch")
        .Ignored("TextHeight")
        .Ignored("OldCreateOrder");
    // Neither form class is marked Creatable, unlike the components that stand on a form; the
    // program makes its forms in code, as with TApplication::CreateForm.
    TClassRegistry::Register<TForm>("TForm", "TCustomForm");

    // The TControl entry has no Caption although the class does. TCustomForm, TLabel, TPanel and
    // TBitBtn each register it themselves, so paint boxes and scroll bars have none here.
    TClassRegistry::Register<TLabel>("TLabel", "TGraphicControl")
        .Creatable()
        .String("Caption", &TLabel::SetCaption)
        .Enum<TAlignment>("Alignment", kAlignments, &TLabel::SetAlignment)
        .Boolean("AutoSize", &TLabel::SetAutoSize)
        .Boolean("Transparent", &TLabel::SetTransparent);

    // The outer and inner bevel accept the same four names from two separate lists, so a change to
    // TBevelCut has to be made in both.
    TClassRegistry::Register<TPanel>("TPanel", "TWinControl")
        .Creatable()
        .String("Caption", &TPanel::SetCaption)
        .Enum<TAlignment>("Alignment", kAlignments, &TPanel::SetAlignment)
        .Integer("BorderWidth", &TPanel::SetBorderWidth)
        .Integer("BevelWidth", &TPanel::SetBevelWidth)
        .Enum<TBevelCut>("BevelOuter",
                         {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}},
                         &TPanel::SetBevelOuter)
        .Enum<TBevelCut>("BevelInner",
                         {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}},
                         &TPanel::SetBevelInner);

    // An event entry takes the member that holds the handler, not a setter.
    TClassRegistry::Register<TPaintBox>("TPaintBox", "TGraphicControl")
        .Creatable()
        .Event("OnPaint", &TPaintBox::OnPaint);

    // Position is an integer here and a TPosition enum on TCustomForm. The two entries do not
    // clash because neither class is based on the other.
    TClassRegistry::Register<TScrollBar>("TScrollBar", "TWinControl")
        .Creatable()
        .Enum<TScrollBarKind>("Kind", {{"sbHorizontal", sbHorizontal}, {"sbVertical", sbVertical}},
                              &TScrollBar::SetKind)
        .Integer("Min", &TScrollBar::SetMin)
        .Integer("Max", &TScrollBar::SetMax)
        .Integer("Position", &TScrollBar::SetPosition)
        .Integer("SmallChange", &TScrollBar::SetSmallChange)
        .Integer("LargeChange", &TScrollBar::SetLargeChange)
        .Event("OnChange", &TScrollBar::OnChange);

    // Kind also writes the caption, so the order of assignment matters: a Caption set before
    // bkClose is replaced by "&Close", while one set after it stays. bkCustom leaves the caption
    // alone, and on a new button it changes nothing because it is already the kind.
    TClassRegistry::Register<TBitBtn>("TBitBtn", "TWinControl")
        .Creatable()
        .String("Caption", &TBitBtn::SetCaption)
        .Enum<TBitBtnKind>("Kind",
                           {{"bkCustom", bkCustom},
                            {"bkOK", bkOK},
                            {"bkCancel", bkCancel},
                            {"bkHelp", bkHelp},
                            {"bkYes", bkYes},
                            {"bkNo", bkNo},
                            {"bkClose", bkClose},
                            {"bkAbort", bkAbort},
                            {"bkRetry", bkRetry},
                            {"bkIgnore", bkIgnore},
                            {"bkAll", bkAll}},
                           &TBitBtn::SetKind);
}

// Registers the components that are not controls. They descend from TComponent without TControl,
// so they have no bounds and no SetParent, and menu items need an insertion rule of their own.
void RegisterMenusAndDialogs() {
    // Has no properties; its content arrives as child TMenuItem components.
    TClassRegistry::Register<TMainMenu>("TMainMenu", "TComponent").Creatable();

    TClassRegistry::Register<TMenuItem>("TMenuItem", "TComponent")
        .Creatable()
        .Insert([](TComponent& Container, TComponent& Child) {
            // The reference cast throws std::bad_cast if Child is not a menu item, while the
            // pointer casts below give nullptr and let the next container type be tried.
            auto& item = dynamic_cast<TMenuItem&>(Child);
            // An item directly in a main menu goes under the menu's Items, and one inside another
            // item becomes its subitem. With any other container nothing is added and the result
            // is false.
            if (auto* menu = dynamic_cast<TMainMenu*>(&Container)) menu->Items()->Add(&item);
            else if (auto* parent = dynamic_cast<TMenuItem*>(&Container)) parent->Add(&item);
            else return false;
            return true;
        })
        .String("Caption", &TMenuItem::SetCaption)
        .Boolean("Enabled", &TMenuItem::SetEnabled)
        .Boolean("Visible", &TMenuItem::SetVisible)
        .Boolean("Checked", &TMenuItem::SetChecked)
        .Event("OnClick", &TMenuItem::OnClick);

    // FileEditStyle takes one name out of two, whereas Options is a set whose chosen flags reach
    // SetOptions together as one value.
    TClassRegistry::Register<TOpenDialog>("TOpenDialog", "TComponent")
        .Creatable()
        .String("Filter", &TOpenDialog::SetFilter)
        .Integer("FilterIndex", &TOpenDialog::SetFilterIndex)
        .String("DefaultExt", &TOpenDialog::SetDefaultExt)
        .String("FileName", &TOpenDialog::SetFileName)
        .String("Title", &TOpenDialog::SetTitle)
        .String("InitialDir", &TOpenDialog::SetInitialDir)
        .Enum<TFileEditStyle>("FileEditStyle", {{"fsEdit", fsEdit}, {"fsComboBox", fsComboBox}},
                              &TOpenDialog::SetFileEditStyle)
        .Set("Options",
             {{"ofReadOnly", ofReadOnly},
              {"ofOverwritePrompt", ofOverwritePrompt},
              {"ofHideReadOnly", ofHideReadOnly},
              {"ofNoChangeDir", ofNoChangeDir},
              {"ofShowHelp", ofShowHelp},
              {"ofNoValidate", ofNoValidate},
              {"ofAllowMultiSelect", ofAllowMultiSelect},
              {"ofExtensionDifferent", ofExtensionDifferent},
              {"ofPathMustExist", ofPathMustExist},
              {"ofFileMustExist", ofFileMustExist},
              {"ofCreatePrompt", ofCreatePrompt},
              {"ofShareAware", ofShareAware},
              {"ofNoReadOnlyReturn", ofNoReadOnlyReturn},
              {"ofNoTestFileCreate", ofNoTestFileCreate}},
             &TOpenDialog::SetOptions);

    // Adds no properties; Filter, Options and the others are registered for its base, TOpenDialog.
    TClassRegistry::Register<TSaveDialog>("TSaveDialog", "TOpenDialog").Creatable();
}

}  // namespace

// Nothing here reaches a registry's lookup, which would wait for the library's
// registration while that waits for this.
void RegisterControlClasses() {
    // Repeated calls, such as a second TApplication::Initialize, register nothing again. A thread
    // that arrives during the first call waits until it has finished, and if that call throws, the
    // next one tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterGraphicsClasses();
        RegisterControls();
        RegisterMenusAndDialogs();
    });
}

}  // namespace quenlix
