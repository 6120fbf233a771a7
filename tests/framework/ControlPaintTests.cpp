// Painting of windowed controls: the background, graphic children in z-order and
// clipped, opaque children, invalidation; panels, labels and paint boxes on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/PixelArt.h"
#include "quenlix/framework/controls/Form.h"
#include "quenlix/framework/controls/Label.h"
#include "quenlix/framework/controls/PaintBox.h"
#include "quenlix/framework/controls/Panel.h"
#include "quenlix/framework/graphics/BitmapImage.h"

using namespace quenlix;

using Picture = std::vector<std::string>;

namespace {

// A graphic control that fills a rectangle (its own, or a larger one to show
// clipping) in its colour and counts its paints.
class TBox : public TGraphicControl {
public:
    // The owner passes straight to the base class. A box is made through an owner and shown
    // through a parent, and the two are set separately.
    explicit TBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
    int Paints = 0;
    // In the control's own coordinates. The default reaches far past every box made here, so a box
    // shows its bounds in a picture only because the canvas clips. An empty rectangle gives a box
    // that draws nothing.
    TRect Fill{0, 0, 1000, 1000};

protected:
    // The count goes up before anything is drawn, so a paint with an empty Fill counts too.
    void Paint() override {
        ++Paints;
        Canvas()->Brush()->SetColor(FColor);
        Canvas()->FillRect(Fill);
    }
};

class ControlPaintTest : public ::testing::Test {
protected:
    // The form is 12 by 6 to match the expected pictures: one character a pixel, six strings of
    // twelve. LabelTest runs this first and then enlarges the form.
    void SetUp() override {
        form = owner.Create<TForm>();
        form->SetBounds(0, 0, 12, 6);
        form->SetColor(clWhite);
    }
    // The bounds are edges, with right and bottom exclusive: {1, 1, 6, 4} becomes a box 5 wide and
    // 3 high that covers columns 1 to 5 and rows 1 to 3. Boxes added later lie above earlier ones.
    TBox* AddBox(TRect bounds, TColor color) {
        TBox* box = owner.Create<TBox>();
        box->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        box->SetColor(color);
        box->SetParent(form);
        return box;
    }
    // Reads the surface as it stands and triggers no paint, so pending invalidation does not show
    // until ProcessPaints has run. In the pictures '.' is the form's white and '#' is black.
    Picture Pixels() { return Art(*form->Surface()); }
    // Writes to the surface directly, past the controls. Whatever is still black after a paint was
    // therefore not touched by it.
    void Blacken() { form->Surface()->Fill(0x000000); }

    // The form and the controls of each test are created through this owner, and the tests keep
    // plain pointers to them without deleting any.
    TComponent owner{nullptr};
    TForm* form = nullptr;
};

TEST_F(ControlPaintTest, ChildrenPaintInZOrderClippedToThemselves) {
    AddBox({1, 1, 6, 4}, clRed);
    AddBox({4, 2, 10, 5}, clBlue);  // later: on top, and it tries to fill far beyond its bounds
    form->PaintRegion({0, 0, 12, 6});
    // The boxes share columns 4 and 5 on rows 2 and 3, where the later blue one wins. Blue also
    // ends at column 9 and row 4, although its Fill asks for 1000 pixels each way.
    EXPECT_EQ(Pixels(), (Picture{
                            "............",
                            ".RRRRR......",
                            ".RRRBBBBBB..",
                            ".RRRBBBBBB..",
                            "....BBBBBB..",
                            "............",
                        }));
}

TEST_F(ControlPaintTest, PaintRegionTouchesOnlyItsRegion) {
    TBox* box = AddBox({1, 1, 6, 4}, clRed);
    Blacken();
    // The right edge is exclusive, so columns 0 to 2 are painted. The box starts at column 1 and
    // shows two of its five columns; from column 3 on the black stays.
    form->PaintRegion({0, 0, 3, 6});
    EXPECT_EQ(Pixels(), (Picture{
                            "...#########",
                            ".RR#########",
                            ".RR#########",
                            ".RR#########",
                            "...#########",
                            "...#########",
                        }));
    EXPECT_EQ(box->Paints, 1);
    form->PaintRegion({7, 0, 12, 6});  // misses the box
    EXPECT_EQ(box->Paints, 1);
}

TEST_F(ControlPaintTest, OpaqueChildLeavesTheBackgroundUnderItUnpainted) {
    TBox* opaque = AddBox({1, 1, 4, 3}, clRed);
    opaque->Fill = {};  // paints nothing of its own
    // The style promises that the child covers its whole rectangle, so the form leaves that part
    // out of its background. As this child draws nothing, the gap shows up as black.
    opaque->IncludeStyle(csOpaque);
    // The counterpart without the style: it draws nothing either, but the background is painted
    // under it, so columns 6 to 8 come out white.
    TBox* plain = AddBox({6, 1, 9, 3}, clRed);
    plain->Fill = {};
    Blacken();
    form->PaintRegion({0, 0, 12, 6});
    EXPECT_EQ(Pixels(), (Picture{
                            "............",
                            ".###........",
                            ".###........",
                            "............",
                            "............",
                            "............",
                        }));
}

TEST_F(ControlPaintTest, InvalidatePaintsOnlyMarkedChildrenAtTheNextProcessPaints) {
    TBox* left = AddBox({0, 0, 4, 6}, clRed);
    TBox* right = AddBox({8, 0, 12, 6}, clBlue);
    // Creating the form and the boxes has already marked areas. This paint clears them, so that
    // the region checked below comes from the one Invalidate call alone.
    form->ProcessPaints();
    left->Paints = right->Paints = 0;

    left->Invalidate();
    // The region is in the form's coordinates and covers just the marked child.
    EXPECT_EQ(form->InvalidRegion(), (TRect{0, 0, 4, 6}));
    EXPECT_EQ(left->Paints, 0);  // nothing until the paint comes
    form->ProcessPaints();
    EXPECT_EQ(left->Paints, 1);
    EXPECT_EQ(right->Paints, 0);
    EXPECT_TRUE(form->InvalidRegion().IsEmpty());

    right->Repaint();  // at once, without ProcessPaints
    EXPECT_EQ(right->Paints, 1);
}

TEST_F(ControlPaintTest, HiddenChildIsNotPaintedAndHidingItShowsTheBackground) {
    TBox* box = AddBox({1, 1, 4, 3}, clRed);
    // The box has to be on the surface first; otherwise the white row below would not prove that
    // hiding it marked its area for repainting.
    form->ProcessPaints();
    box->SetVisible(false);
    form->ProcessPaints();
    // Row 1 crosses the box, which covered columns 1 to 3 there.
    EXPECT_EQ(Pixels()[1], "............");
}

TEST_F(ControlPaintTest, DrawingOnAGraphicControlOutsideAPaintWritesIntoTheParentSurface) {
    TBox* box = AddBox({2, 1, 6, 4}, clRed);
    form->ProcessPaints();
    box->Paints = 0;
    box->Canvas()->Brush()->SetColor(clLime);
    // The box starts at (2, 1) on the form, so its own (1, 1) is (3, 2) there. Clipping ends the
    // fill at the box's edges, which leaves columns 3 to 5 on rows 2 and 3 green.
    box->Canvas()->FillRect({1, 1, 100, 100});  // own coordinates, clipped to the control
    EXPECT_EQ(box->Paints, 0);
    EXPECT_EQ(Pixels(), (Picture{
                            "............",
                            "..RRRR......",
                            "..RGGG......",
                            "..RGGG......",
                            "............",
                            "............",
                        }));
}

// ---------------------------------------------------------------- TPanel

TEST(PanelTest, ClientRectLiesInsideBorderAndBevels) {
    struct Case {
        TBevelCut outer, inner;
        int border, bevelWidth;
        TRect client;
    };
    // Each side is inset by the border width plus one bevel width for each bevel that is not
    // bvNone. The first row gives 3 + 1 = 4, the third 0 + 2 + 2 = 4, the fourth 2 + 1 + 1 = 4,
    // hence 185 - 4 = 181 and 69 - 4 = 65. In the second row the bevel width of 1 counts for
    // nothing, as there is no bevel.
    const Case cases[] = {
        {bvRaised, bvNone, 3, 1, {4, 4, 181, 65}},  // the histogram boxes' panels
        {bvNone, bvNone, 0, 1, {0, 0, 185, 69}},
        {bvRaised, bvLowered, 0, 2, {4, 4, 181, 65}},
        {bvLowered, bvRaised, 2, 1, {4, 4, 181, 65}},
    };
    for (const Case& c : cases) {
        TComponent owner(nullptr);
        TPanel* panel = owner.Create<TPanel>();
        // The position is far from zero to show that the client rectangle is in the panel's own
        // coordinates.
        panel->SetBounds(296, 132, 185, 69);
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBorderWidth(c.border);
        panel->SetBevelWidth(c.bevelWidth);
        EXPECT_EQ(panel->ClientRect(), c.client) << c.outer << c.inner << c.border << c.bevelWidth;
    }
}

TEST(PanelTest, AlClientChildFillsTheClientRectAndFollowsItsChanges) {
    TComponent owner(nullptr);
    TPanel* panel = owner.Create<TPanel>();
    panel->SetBounds(296, 132, 185, 69);
    TPaintBox* box = owner.Create<TPaintBox>();
    box->SetParent(panel);
    box->SetAlign(alClient);
    // The border changes after the child was aligned, so the panel has to realign its children by
    // itself. The expected inset of 4 is this border plus the one-pixel outer bevel a new panel
    // has.
    panel->SetBorderWidth(3);
    EXPECT_EQ(box->BoundsRect(), (TRect{4, 4, 181, 65}));
    // 100 - 4 = 96 and 50 - 4 = 46. Moving the panel does not matter, because the child's bounds
    // are relative to it.
    panel->SetBounds(0, 0, 100, 50);
    EXPECT_EQ(box->BoundsRect(), (TRect{4, 4, 96, 46}));
}

TEST(PanelTest, BevelIsHighlightTopLeftAndShadowBottomRightSwappedWhenLowered) {
    const uint32_t face = 0xC0C0C0, light = 0xFFFFFF, shadow = 0x808080;
    for (TBevelCut cut : {bvRaised, bvLowered}) {
        TComponent owner(nullptr);
        TPanel* panel = owner.Create<TPanel>();
        // Columns run from 0 to 5 and rows from 0 to 4. A bevel of 1 and a border of 1 put the
        // client area at (2, 2), so (1, 1) below is a border pixel.
        panel->SetBounds(0, 0, 6, 5);
        panel->SetBevelOuter(cut);
        panel->SetBorderWidth(1);
        // The panel has no parent here and paints onto a surface of its own.
        panel->ProcessPaints();
        const TBitmapImage& s = *panel->Surface();
        const uint32_t top = cut == bvRaised ? light : shadow;
        const uint32_t bottom = cut == bvRaised ? shadow : light;
        EXPECT_EQ(s.GetRGB(0, 0), top);
        EXPECT_EQ(s.GetRGB(4, 0), top);      // top edge up to the last column
        EXPECT_EQ(s.GetRGB(0, 3), top);      // left edge down to the last row
        EXPECT_EQ(s.GetRGB(5, 0), bottom);   // top-right corner
        EXPECT_EQ(s.GetRGB(0, 4), bottom);   // bottom-left corner
        EXPECT_EQ(s.GetRGB(5, 4), bottom);
        EXPECT_EQ(s.GetRGB(1, 1), face);     // the border keeps the panel's colour
        EXPECT_EQ(s.GetRGB(2, 2), face);
    }
}

// ---------------------------------------------------------------- TLabel

// Records where text is drawn; measures 6 pixels a character and 13 a line.
class TRecordingText : public ITextRenderer {
public:
    // Positions and the clip are in the coordinates of the surface drawn on. A label at left 448
    // on the form records an X of at least 448 when its text fits, not one counted from 0.
    struct Call {
        int32_t X, Y;
        std::string Text;
        TColor Color;
        TRect Clip;
    };
    // Grows with every piece of text drawn, so a test that counts calls clears it just before the
    // paint it looks at.
    std::vector<Call> Calls;
    int32_t TextWidth(const TFont&, const std::string& Text) override { return 6 * static_cast<int32_t>(Text.size()); }
    int32_t TextHeight(const TFont&, const std::string&) override { return 13; }
    // Leaves the image alone, so pixels inside a label show only the background or the label's own
    // fill.
    void TextOut(TBitmapImage&, const TRect& Clip, int32_t X, int32_t Y, const TFont& Font,
                 const std::string& Text) override {
        Calls.push_back({X, Y, Text, Font.Color(), Clip});
    }
};

class LabelTest : public ControlPaintTest {
protected:
    // The base SetUp comes first because it creates the form. The renderer is in place before any
    // label exists, since an auto-sized label measures its caption through it.
    void SetUp() override {
        ControlPaintTest::SetUp();
        form->SetBounds(0, 0, 60, 20);
        SetTextRenderer(&text);
    }
    // The renderer is a member of this fixture, so it is deregistered before the fixture is
    // destroyed; otherwise a later test could draw through a dead object.
    void TearDown() override { SetTextRenderer(nullptr); }
    // The label keeps its default auto-sizing. Tests that need a fixed size create their own label
    // and switch auto-sizing off before they set the bounds.
    TLabel* AddLabel(const std::string& caption) {
        TLabel* label = owner.Create<TLabel>();
        label->SetParent(form);
        label->SetCaption(caption);
        return label;
    }
    TRecordingText text;
};

TEST_F(LabelTest, FixedSizeLabelsPlaceTheirTextByAlignment) {
    struct Case {
        TAlignment alignment;
        std::string caption;
        int32_t x;
    };
    // Right-justified text starts at left + 21 - width: three characters are 18 wide and start 3
    // in, one is 6 wide and starts 15 in. Centred, (21 - 6) / 2 is rounded down to 7.
    const Case cases[] = {
        {taRightJustify, "-35", 448 + 21 - 18},
        {taRightJustify, "100", 448 + 3},
        {taRightJustify, "0", 448 + 15},
        {taLeftJustify, "0", 448},
        {taCenter, "0", 448 + 7},
    };
    for (const Case& c : cases) {
        form->SetBounds(0, 0, 488, 30);
        TLabel* label = owner.Create<TLabel>();
        label->SetParent(form);
        label->SetAutoSize(false);
        label->SetBounds(448, 16, 21, 13);
        label->SetAlignment(c.alignment);
        label->SetCaption(c.caption);
        text.Calls.clear();
        form->ProcessPaints();
        ASSERT_EQ(text.Calls.size(), 1u);
        EXPECT_EQ(text.Calls[0].X, c.x) << c.caption;
        EXPECT_EQ(text.Calls[0].Y, 16);
        EXPECT_EQ(label->BoundsRect(), (TRect{448, 16, 469, 29})) << "fixed size";
        // The label stays a child of the form after this round. Left visible, it would be painted
        // again in the next one and the count of one call would fail.
        label->SetVisible(false);
    }
}

TEST_F(LabelTest, TextWiderThanAFixedLabelRunsOnAwayFromItsAlignment) {
    form->SetBounds(0, 0, 488, 30);
    TLabel* label = owner.Create<TLabel>();
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetBounds(448, 16, 21, 13);
    label->SetAlignment(taRightJustify);
    label->SetCaption("-1000");  // 30 wide in 21
    // The right edge holds at 469 and the text reaches back 30 pixels to 439, which is 9 to the
    // left of the label.
    EXPECT_EQ(label->PaintRect(), (TRect{439, 16, 469, 29}));
    form->ProcessPaints();
    text.Calls.clear();
    label->Repaint();
    ASSERT_EQ(text.Calls.size(), 1u);
    EXPECT_EQ(text.Calls[0].X, 439);
    EXPECT_EQ(text.Calls[0].Clip, (TRect{439, 16, 469, 29})) << "not cut at the label's left edge";

    label->SetCaption("0");  // the overflow must be repainted away
    EXPECT_EQ(label->PaintRect(), label->BoundsRect());
    // PaintRect has already shrunk to the bounds, so the marked area must come from the old text
    // as well as the new.
    EXPECT_EQ(form->InvalidRegion().Left, 439);

    label->SetAlignment(taLeftJustify);
    label->SetCaption("-1000");
    // Left-justified, the same text runs over on the other side: 448 + 30 = 478.
    EXPECT_EQ(label->PaintRect(), (TRect{448, 16, 478, 29}));
}

TEST_F(LabelTest, AutoSizeFitsTheTextKeepingTheLeftOrForRightJustifiedTheRightEdge) {
    TLabel* left = AddLabel("Saturation");
    left->SetBounds(2, 3, 48, 13);
    left->SetCaption("Contrast");
    // Eight characters at 6 pixels make 48, measured from the left edge, which stays at 2.
    EXPECT_EQ(left->BoundsRect(), (TRect{2, 3, 2 + 48, 3 + 13}));

    TLabel* right = AddLabel("");
    right->SetAlignment(taRightJustify);
    right->SetBounds(10, 3, 30, 13);
    right->SetCaption("12");  // 12 wide; the right edge stays at 40
    EXPECT_EQ(right->BoundsRect(), (TRect{28, 3, 40, 16}));
}

TEST_F(LabelTest, OpaqueLabelFillsItsRectangleWithItsParentsColour) {
    TLabel* label = AddLabel("ab");
    label->SetBounds(1, 1, 12, 13);
    form->Surface()->Fill(0x000000);
    label->Repaint();
    EXPECT_EQ(form->Surface()->GetRGB(1, 1), 0xFFFFFFu);   // the form's white
    // The label covers columns 1 to 12 and rows 1 to 13, so this is the first pixel diagonally
    // past its corner.
    EXPECT_EQ(form->Surface()->GetRGB(13, 14), 0x000000u);  // outside: untouched
    EXPECT_EQ(form->Surface()->GetRGB(0, 0), 0x000000u);
    EXPECT_EQ(text.Calls.back().Color, clWindowText);

    label->SetTransparent(true);
    form->Surface()->Fill(0x000000);
    label->Repaint();  // the background under it is the parent's business now
    // White again, but this time from the form: a transparent label fills nothing, so repainting
    // it has to repaint the parent beneath it.
    EXPECT_EQ(form->Surface()->GetRGB(1, 1), 0xFFFFFFu);
}

// ---------------------------------------------------------------- TPaintBox

TEST_F(ControlPaintTest, PaintBoxFillsNothingAndHandsItsColourToOnPaint) {
    TPaintBox* box = owner.Create<TPaintBox>();
    box->SetBounds(2, 1, 4, 3);
    box->SetParent(form);
    box->SetColor(clRed);
    // A value the box never has, so the check below also fails if the handler does not set it.
    TColor brush = clNone;
    int calls = 0;
    box->OnPaint = [&](TObject* Sender) {
        ++calls;
        EXPECT_EQ(Sender, box);
        // Read inside the handler because the brush is prepared for the paint; the box itself puts
        // no pixels down with it.
        brush = box->Canvas()->Brush()->Color();
    };
    form->ProcessPaints();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(brush, clRed);
    EXPECT_EQ(Pixels()[1], "............");  // the form's background shows through
}

TEST(PaintBoxTest, FollowsItsParentsColourUntilGivenItsOwn) {
    TComponent owner(nullptr);
    TPanel* panel = owner.Create<TPanel>();
    panel->SetColor(clYellow);
    TPaintBox* box = owner.Create<TPaintBox>();
    // The panel was coloured before this, so the box takes the colour over on being given its
    // parent.
    box->SetParent(panel);
    EXPECT_TRUE(box->ParentColor());
    EXPECT_EQ(box->Color(), clYellow);
    // Setting a colour is enough to end the link to the parent; ParentColor need not be cleared
    // separately.
    box->SetColor(clBtnFace);
    EXPECT_FALSE(box->ParentColor());
}

}  // namespace
