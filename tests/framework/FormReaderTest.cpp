// The form-resource reader and the registry of published properties, with a
// probe class that records every setter call, and the framework's own classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quenlix/framework/classes/FormReader.h"
#include "quenlix/framework/classes/Properties.h"
#include "quenlix/framework/classes/Stream.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/Label.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/controls/OpenDialog.h"
#include "quenlix/framework/controls/PaintBox.h"
#include "quenlix/framework/controls/Panel.h"
#include "quenlix/framework/controls/ScrollBar.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Picture.h"

using namespace quenlix;

namespace {

// Shared by all tests of the probe. The setters are registered once for the whole run and cannot
// hold on to one fixture, so they write here and SetUp empties it before each test.
std::vector<std::string> gLog;

// The log shows the numeric value, so pmBusy appears as 1.
enum TProbeMood { pmCalm, pmBusy };

// A windowed control, so that probes can nest as parent and child. Only the event and the
// reference are stored; the other registered properties have no field behind them.
class TProbe : public TWinControl {
public:
    using TWinControl::TWinControl;
    TNotifyEvent OnPoke;
    // Points to another probe in the same tree, or to the root, and does not own it.
    TProbe* Buddy = nullptr;
};

void RegisterProbe() {
    // SetUp calls this before each test of the fixture, while the registry lives as long as the
    // process, so only the first call registers.
    static bool done = false;
    if (done) return;
    done = true;
    // Captures nothing and writes to the global log, so the setters can keep copies of it after
    // this function has returned.
    auto log = [](const std::string& s) { gLog.push_back(s); };
    // The second name is the registered ancestor. Creatable is what lets a nested "object X:
    // TProbe" be built; the TControl case below shows a class that is known but refused.
    TClassRegistry::Register<TProbe>("TProbe", "TWinControl")
        .Creatable()
        .Integer("Number", [log](TProbe& P, int32_t V) { log(P.Name() + ".Number=" + std::to_string(V)); })
        .Boolean("Flag", [log](TProbe& P, bool V) { log(P.Name() + ".Flag=" + (V ? "1" : "0")); })
        .String("Text", [log](TProbe& P, const std::string& V) { log(P.Name() + ".Text=" + V); })
        .Enum<TProbeMood>("Mood", {{"pmCalm", pmCalm}, {"pmBusy", pmBusy}},
                          [log](TProbe& P, TProbeMood V) { log(P.Name() + ".Mood=" + std::to_string(V)); })
        .Color("Shade", [log](TProbe& P, int32_t V) { log(P.Name() + ".Shade=" + std::to_string(V)); })
        .Set("Bits", {{"b0", 1}, {"b1", 2}, {"b2", 4}},
             [log](TProbe& P, unsigned V) { log(P.Name() + ".Bits=" + std::to_string(V)); })
        .Binary("Blob",
                [log](TProbe& P, const std::vector<uint8_t>& V) {
                    // Bytes are logged in decimal, each followed by a comma, the last one
                    // included.
                    std::string s;
                    for (uint8_t b : V) s += std::to_string(b) + ",";
                    log(P.Name() + ".Blob=" + s);
                })
        .Event("OnPoke", &TProbe::OnPoke)
        .Reference<TProbe>("Buddy", [](TProbe& P, TProbe* V) { P.Buddy = V; })
        .Integer("Fragile", [](TProbe&, int32_t V) {
            // Stands for a setter that refuses its value. The reader has to turn this into an
            // EReadError that names the line and the property, which the "setter refuses" case
            // checks.
            if (V < 0) throw ERangeError("Value must not be negative");
        })
        .Ignored("Legacy");
}

class FormReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        gLog.clear();
    }

    // Reads Text into a fresh TProbe root.
    void Read(const std::string& Text, const TEventBindings& Events = {}) {
        // Each call replaces the previous root. Pointers to components found in the old one are
        // dead after that.
        root = std::make_unique<TProbe>(nullptr);
        // The root is built here and not by the reader, so the class written in the text, such as
        // TSomeForm, need not be registered. The name passed in selects the properties that apply.
        TFormReader(Text, "test.dfm").ReadRoot(*root, "TProbe", Events);
    }

    // Owns the whole tree, since nested components belong to the root however deep they are
    // written.
    std::unique_ptr<TProbe> root;
};

TEST_F(FormReaderTest, AssignsEveryKindOfValueInTheOrderWritten) {
    // The text mixes notations on purpose: $ starts a hexadecimal number, a doubled quote stands
    // for one, #13#10 are character codes, + continues a string on the next line, and PMBUSY shows
    // that names ignore case.
    Read(R"(object Root: TSomeForm
  Number = -42
  Number = $1F
  Flag = true
  Text = 'It''s'#13#10'two' +
    ' lines'
  Mood = PMBUSY
  Shade = clRed
  Shade = $00FF00
  Bits = [b0, b2]
  Bits = []
  Blob = {
    00FF10
    7f}
  Legacy = [anything, 'at', (all)]
end
)");
    // $1F is 31. Colours keep red in the low byte, so clRed is 255 and $00FF00 is 65280. Bits b0
    // and b2 give 1 + 4 = 5 and the empty set gives 0. The hex digits of Blob join across the line
    // break.
    std::vector<std::string> expected = {
        "Root.Number=-42", "Root.Number=31", "Root.Flag=1", "Root.Text=It's\r\ntwo lines", "Root.Mood=1",
        "Root.Shade=255",  "Root.Shade=65280", "Root.Bits=5", "Root.Bits=0", "Root.Blob=0,255,16,127,"};
    // Comparing the whole list also proves that a repeated property reaches its setter each time,
    // and that Legacy is skipped without an entry although its value is a list of mixed items.
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(root->Name(), "Root");
}

TEST_F(FormReaderTest, NestedObjectsAreOwnedByTheRootAndParentedByTheirContainer) {
    Read(R"(object Root: TSomeForm
  object Outer: TProbe
    Number = 1
    object Inner: TProbe
      Number = 2
    end
  end
  object Second: TProbe
  end
end
)");
    // Inner counts here too: ownership is flat under the root, while the parent follows the
    // nesting in the text.
    ASSERT_EQ(root->ComponentCount(), 3);
    auto* outer = dynamic_cast<TProbe*>(root->FindComponent("Outer"));
    auto* inner = dynamic_cast<TProbe*>(root->FindComponent("Inner"));
    auto* second = dynamic_cast<TProbe*>(root->FindComponent("Second"));
    // Stops the test before the pointers are used, as a failed lookup or cast gives null.
    ASSERT_TRUE(outer && inner && second);
    EXPECT_EQ(outer->Owner(), root.get());
    EXPECT_EQ(inner->Owner(), root.get());
    EXPECT_EQ(outer->Parent(), root.get());
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(second->Parent(), root.get());
    EXPECT_EQ(gLog, (std::vector<std::string>{"Outer.Number=1", "Inner.Number=2"}));
    // The flag is set while a tree is being read and has to be gone afterwards, from the root as
    // well as from the deepest child.
    EXPECT_EQ(root->ComponentState() & csLoading, 0u);
    EXPECT_EQ(inner->ComponentState() & csLoading, 0u);
}

TEST_F(FormReaderTest, BindsHandlersAndResolvesReferencesWrittenLater) {
    int pokes = 0;
    TObject* sender = nullptr;
    // The binding is spelt differently from the resource below, so this also covers a lookup that
    // ignores case. The handler refers to locals and must not be called after this test.
    TEventBindings events = {{"ProbePoke", [&](TObject* S) { ++pokes, sender = S; }}};
    // Root names Later before it exists, so the reader has to keep the reference until the tree is
    // complete. Later points back to the root by the name in its header.
    Read(R"(object Root: TSomeForm
  OnPoke = probepoke
  Buddy = Later
  object Later: TProbe
    Buddy = Root
  end
end
)",
         events);
    ASSERT_TRUE(root->OnPoke);
    root->OnPoke(root.get());
    EXPECT_EQ(pokes, 1);
    EXPECT_EQ(sender, root.get());
    auto* later = dynamic_cast<TProbe*>(root->FindComponent("Later"));
    EXPECT_EQ(root->Buddy, later);
    EXPECT_EQ(later->Buddy, root.get());
}

TEST_F(FormReaderTest, RejectsMalformedResourcesNamingTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Each message is a fragment of the full text. The number is the line of the fault: a missing
    // reference is only known at the end but reports the line of its property, and a bad hex digit
    // reports its own line, not the one where the block opens. Two cases leave the number out.
    const Case cases[] = {
        {"unknown class", "object R: T\n  object X: TNoSuchClass\n  end\nend", "line 2: Class TNoSuchClass not found"},
        {"abstract class", "object R: T\n  object X: TControl\n  end\nend", "line 2: Class TControl cannot be created"},
        {"unknown property", "object R: T\n  Colour = 1\nend", "line 2: Property Colour does not exist in TProbe"},
        {"string for integer", "object R: T\n  Number = 'x'\nend", "line 2: Integer expected"},
        {"integer for boolean", "object R: T\n  Flag = 1\nend", "line 2: True or False expected"},
        {"unknown enum", "object R: T\n  Mood = pmSleepy\nend", "line 2: Invalid value pmSleepy for property Mood"},
        {"unknown colour", "object R: T\n  Shade = clMauve\nend", "line 2: Invalid colour clMauve"},
        {"unknown set element", "object R: T\n  Bits = [b0, b9]\nend", "line 2: Invalid value b9"},
        {"unknown handler", "object R: T\n  OnPoke = Nobody\nend", "line 2: Handler Nobody for OnPoke not found"},
        {"missing reference", "object R: T\n\n  Buddy = Ghost\nend", "line 3: Component Ghost for Buddy not found"},
        {"bad hex", "object R: T\n  Blob = {\n 0G }\nend", "line 3: Invalid binary data"},
        {"odd hex", "object R: T\n  Blob = {ABC}\nend", "Odd number of hex digits"},
        {"unterminated string", "object R: T\n  Text = 'abc\nend", "line 2: Unterminated string"},
        {"missing end", "object R: T\n  Number = 1\n", "'end' expected"},
        {"duplicate name", "object R: T\n  object A: TProbe\n  end\n  object A: TProbe\n  end\nend",
         "line 4: A component named A already exists"},
        {"menu item in a panel", "object R: T\n  object I: TMenuItem\n  end\nend",
         "line 2: I (TMenuItem) cannot be placed in R"},
        {"text after the end", "object R: T\nend\nobject S: T\nend", "line 3: Text after the end"},
        {"float", "object R: T\n  Number = 1.5\nend", "line 2: Invalid number"},
        {"setter refuses", "object R: T\n  Fragile = -1\nend",
         "line 2: Error reading R.Fragile: Value must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Read(c.text);
            // Records the failure and goes on to the next case. An exception of another type is
            // not caught here and ends the test.
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            // Searching backwards from position 0 can match only at the start, so this demands the
            // prefix with the resource's name.
            EXPECT_EQ(e.Message().rfind("test.dfm line ", 0), 0u) << e.Message();
        }
    }
}

// The framework's classes through the registry: forms, labels, panels with
// aligned paint boxes, scroll bars, menus and the open dialog.
TEST(StandardClassesTest, BuildAFormWithItsControlsMenuAndDialog) {
    int clicks = 0;
    // BoxPaint does nothing but has to be bound, because a handler name that is not found makes
    // the whole read fail.
    TEventBindings events = {{"ItemClick", [&](TObject*) { ++clicks; }}, {"BoxPaint", [](TObject*) {}}};
    TForm form(nullptr);
    // The root is a plain TForm, although the text calls it TMain. Menu is written before the menu
    // it names, and the panel's child has both an alignment and explicit bounds.
    TFormReader(R"(object Main: TMain
  Left = 10
  Top = 20
  BorderStyle = bsSingle
  Caption = 'Main window'
  ClientHeight = 100
  ClientWidth = 200
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = Menu1
  PixelsPerInch = 96
  TextHeight = 13
  object Readout: TLabel
    Left = 150
    Top = 5
    Width = 21
    Height = 13
    Alignment = taRightJustify
    AutoSize = False
    Caption = '0'
  end
  object Own: TLabel
    Caption = 'x'
    Font.Color = clBlack
    ParentFont = False
  end
  object Box: TPanel
    Left = 10
    Top = 30
    Width = 185
    Height = 69
    BorderWidth = 3
    TabOrder = 0
    object Paint: TPaintBox
      Left = 4
      Top = 4
      Width = 177
      Height = 61
      Align = alClient
      Color = clBtnFace
      ParentColor = False
      OnPaint = BoxPaint
    end
  end
  object Slider: TScrollBar
    LargeChange = 5
    Max = 100
    Min = -100
    TabOrder = 2
  end
  object Menu1: TMainMenu
    object FileItem: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open'
        OnClick = ItemClick
      end
      object Line: TMenuItem
        Caption = '-'
      end
    end
  end
  object Dialog: TOpenDialog
    DefaultExt = '*.j'
    FileEditStyle = fsEdit
    Filter = 'JPEG files|*.JPG|Any file|*.*'
    Options = [ofHideReadOnly, ofPathMustExist, ofFileMustExist]
  end
end
)",
                "main.dfm")
        .ReadRoot(form, "TForm", events);

    EXPECT_EQ(form.Name(), "Main");
    EXPECT_EQ(form.Caption(), "Main window");
    // The edges follow from the position and the client size: 10 + 200 = 210 and 20 + 100 = 120.
    // The single border adds nothing.
    EXPECT_EQ(form.BoundsRect(), Rect(10, 20, 210, 120));
    EXPECT_EQ(form.BorderStyle(), bsSingle);

    auto* readout = FindFormComponent<TLabel>(form, "Readout");
    EXPECT_EQ(readout->Parent(), &form);
    EXPECT_EQ(readout->BoundsRect(), Rect(150, 5, 171, 18));
    EXPECT_EQ(readout->Alignment(), taRightJustify);
    EXPECT_FALSE(readout->AutoSize());
    EXPECT_EQ(readout->Caption(), "0");
    EXPECT_EQ(FindFormComponent<TLabel>(form, "Own")->Font()->Color(), clBlack);
    EXPECT_FALSE(FindFormComponent<TLabel>(form, "Own")->ParentFont());

    auto* box = FindFormComponent<TPanel>(form, "Box");
    auto* paint = FindFormComponent<TPaintBox>(form, "Paint");
    EXPECT_EQ(box->BorderWidth(), 3);
    EXPECT_EQ(box->TabOrder(), 0);
    EXPECT_EQ(paint->Parent(), box);
    // The written bounds and the alignment agree: 4 + 177 = 181 equals 185 less an inset of 4, and
    // 4 + 61 = 65 equals 69 less 4.
    EXPECT_EQ(paint->BoundsRect(), Rect(4, 4, 181, 65));
    EXPECT_EQ(paint->Align(), alClient);
    EXPECT_FALSE(paint->ParentColor());
    EXPECT_TRUE(paint->OnPaint);

    auto* slider = FindFormComponent<TScrollBar>(form, "Slider");
    EXPECT_EQ(slider->Min(), -100);
    EXPECT_EQ(slider->Max(), 100);
    // The text gives no position, so the default of 0 has to survive the change of the range to
    // -100 to 100.
    EXPECT_EQ(slider->Position(), 0);
    EXPECT_EQ(slider->LargeChange(), 5);
    EXPECT_EQ(slider->SmallChange(), 1);

    auto* menu = FindFormComponent<TMainMenu>(form, "Menu1");
    EXPECT_EQ(form.Menu(), menu);
    // Items() is the menu's root item. The entries written directly under the menu are its
    // children, and the deeper ones hang from their own parent item.
    ASSERT_EQ(menu->Items()->Count(), 1);
    TMenuItem* file = menu->Items()->Items(0);
    EXPECT_EQ(file->Caption(), "&File");
    ASSERT_EQ(file->Count(), 2);
    EXPECT_TRUE(file->Items(1)->IsLine());
    // Runs the handler bound through OnClick, which shows that the event reached the nested item.
    file->Items(0)->Click();
    EXPECT_EQ(clicks, 1);

    auto* dialog = FindFormComponent<TOpenDialog>(form, "Dialog");
    EXPECT_EQ(dialog->DefaultExt(), "*.j");
    EXPECT_EQ(dialog->Options(), unsigned(ofHideReadOnly | ofPathMustExist | ofFileMustExist));
    EXPECT_EQ(dialog->Filter(), "JPEG files|*.JPG|Any file|*.*");

    // A component of the wrong class is refused just like a missing one. As the lookup throws and
    // does not return null, the results above are used without a check.
    EXPECT_THROW(FindFormComponent<TLabel>(form, "Box"), EReadError);
    EXPECT_THROW(FindFormComponent<TLabel>(form, "Nothing"), EReadError);
}

// Builds the layout that LoadPictureData reads: a length byte, the class name, a four-byte size
// with the low byte first, then the payload. For "TBitmap" the size starts at byte 8 and the
// payload at byte 12. The name must be shorter than 256 characters. SizeAdjust makes the stated
// size differ from the real one.
std::vector<uint8_t> PictureData(const std::string& ClassName, const std::vector<uint8_t>& Payload,
                                 int SizeAdjust = 0) {
    std::vector<uint8_t> data;
    data.push_back(static_cast<uint8_t>(ClassName.size()));
    for (char c : ClassName) data.push_back(static_cast<uint8_t>(c));
    // The sum is formed as a signed number so that an adjustment of -1 works.
    uint32_t size = static_cast<uint32_t>(static_cast<int>(Payload.size()) + SizeAdjust);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(size >> (8 * i)));
    data.insert(data.end(), Payload.begin(), Payload.end());
    return data;
}

// Goes through the bitmap's own writer, so the payload is a complete file.
std::vector<uint8_t> SmallBitmapFile() {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    // One red pixel in the last column of the last row; a picture loaded upside down or mirrored
    // would have it elsewhere.
    bitmap.Canvas()->SetPixels(2, 1, clRed);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

TEST(PictureDataTest, LoadsTheBitmapItCarries) {
    TPicture picture;
    LoadPictureData(picture, PictureData("TBitmap", SmallBitmapFile()));
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 1), clRed);
}

TEST(PictureDataTest, RejectsMalformedDataAndKeepsThePicture) {
    TPicture picture;
    // A good picture is loaded first, so that the size checks at the end can tell whether a failed
    // load disturbed it.
    LoadPictureData(picture, PictureData("TBitmap", SmallBitmapFile()));
    const std::vector<uint8_t> bmp = SmallBitmapFile();
    // The stated size must match exactly: one too many runs past the data, and one too few in the
    // next line leaves a byte over.
    EXPECT_THROW(LoadPictureData(picture, PictureData("TBitmap", bmp, 1)), EReadError);
    EXPECT_THROW(LoadPictureData(picture, PictureData("TBitmap", bmp, -1)), EReadError);
    EXPECT_THROW(LoadPictureData(picture, PictureData("TGif", bmp)), EReadError);
    // The length byte promises seven letters but only two follow, so the data ends inside the
    // class name.
    EXPECT_THROW(LoadPictureData(picture, {7, 'T', 'B'}), EReadError);
    // The wrapper is correct here and the bitmap inside is cut off after four bytes. The error
    // comes from loading the graphic, so its type is left open.
    EXPECT_ANY_THROW(LoadPictureData(picture, PictureData("TBitmap", {'B', 'M', 0, 0})));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
}

}  // namespace
