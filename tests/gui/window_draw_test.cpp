// What windows and controls look like on the screen: boxes, captions with
// their hot-key underline, every kind of control, the three images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "screen_fixture.h"

namespace {

using DrawTest = ScreenTest;

// A picture of text as the 8 x 8 font draws it, to compare with a screen
// region.
struct Canvas {
    // left and top are screen coordinates, and so are the positions passed to Text and Set. The
    // pixels lie row by row, one colour per byte.
    int left, top, width, height;
    std::vector<uint8_t> pixels;
    Canvas(int l, int t, int w, int h, uint8_t background)
        : left(l), top(t), width(w), height(h), pixels(static_cast<size_t>(w * h), background) {}
    // Writes the set bits of each glyph and leaves the others at the background, with 0x80 as the
    // leftmost pixel. Characters stand 8 pixels apart.
    void Text(int x, int y, const std::string& text, uint8_t colour) {
        for (size_t i = 0; i < text.size(); ++i) {
            // The cast keeps codes above 127 from becoming negative where char is signed.
            const uint8_t* glyph = gfx::FontGlyph(static_cast<uint8_t>(text[i]));
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (glyph[r] & (0x80 >> c)) Set(x + static_cast<int>(i) * 8 + c, y + r, colour);
        }
    }
    // Pixels outside the canvas are dropped, so text may run over its edge.
    void Set(int x, int y, uint8_t colour) {
        if (x >= left && x < left + width && y >= top && y < top + height)
            pixels[static_cast<size_t>((y - top) * width + (x - left))] = colour;
    }
    // Number of pixels where the screen differs.
    int Differences() const {
        // Compares the entire region, so stray pixels count as much as missing ones.
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += pc::ScreenPixel(left + x, top + y) != pixels[static_cast<size_t>(y * width + x)];
        return n;
    }
};

// A zeroed record with a place and a size, enough for the drawing functions that take a window
// pointer. It does not pass through OpenWindow, so it is not on the window stack and needs no
// closing.
Window MakeWindowRecord(int16_t x, int16_t y, int16_t width, int16_t height) {
    Window w{};
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    return w;
}

// Compares each caption with a picture built from the font. An underscore in a one-line caption is
// not shown and marks the next letter, which gets the underline.
TEST_F(DrawTest, DrawCaptionPlacesTextAndUnderlinesTheHotKey) {
    struct Piece {
        int dx, dy;  // from the window position
        std::string shown;
    };
    // Alignment 0 is left, 1 right and 2 centred within width. "A_ll" shows three letters, 24
    // pixels, so in a width of 100 it starts at 100 - 24 = 76 for right and (100 - 24) / 2 = 38
    // for centred. With several lines each is aligned by itself, 10 rows apart, and an underscore
    // is drawn as an ordinary character.
    struct Case {
        std::string text;
        int16_t width;
        uint8_t align;
        std::vector<Piece> pieces;
        // The cell counts letters as shown, without the marker. In "End_" nothing follows the
        // marker, so the underline lands in cell 3, just past the last letter.
        int underlineCell;  // -1: none; relative to the first piece
    } cases[] = {
        {"A_ll", 100, 0, {{10, 20, "All"}}, 1},
        {"A_ll", 100, 2, {{10 + 38, 20, "All"}}, 1},
        {"A_ll", 100, 1, {{10 + 76, 20, "All"}}, 1},
        {"_Continue", 0, 0, {{10, 20, "Continue"}}, 0},
        {"End_", 0, 0, {{10, 20, "End"}}, 3},
        {"abc", 10, 2, {{10 - 7, 20, "abc"}}, -1},   // (10 - 24) div 2 truncates
        {"ab\nc_d", 40, 2, {{10 + 12, 20, "ab"}, {10 + 8, 30, "c_d"}}, -1},
        {"one\ntwo\nthree", 0, 0, {{10, 20, "one"}, {10, 30, "two"}, {10, 40, "three"}}, -1},
        {"x\nyy", 40, 1, {{10 + 32, 20, "x"}, {10 + 24, 30, "yy"}}, -1},
    };
    Window w = MakeWindowRecord(100, 100, 200, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " align " + std::to_string(c.align));
        PaintRect(0, 0, 639, 349, 0);
        // DrawCaption takes its colour from this global, not from an argument.
        TextColour = 14;
        DrawCaption(&w, 10, 20, c.width, c.text, c.align);
        // Begins 20 pixels left of the window and is larger than the captions, so text drawn too
        // far left or an extra line is caught.
        Canvas expected(w.x - 20, w.y, 200, 60, 0);
        for (const Piece& p : c.pieces) expected.Text(w.x + p.dx, w.y + p.dy, p.shown, 14);
        if (c.underlineCell >= 0) {
            const Piece& p = c.pieces[0];
            expected.Text(w.x + p.dx + c.underlineCell * 8, w.y + p.dy + 1, "_", 14);
        }
        EXPECT_EQ(expected.Differences(), 0);
    }
    // The underline sits one row below the font's own underscore.
    PaintRect(0, 0, 639, 349, 0);
    // A lone marker leaves no letters, just the underline in cell 0, which makes its row easy to
    // check.
    DrawCaption(&w, 0, 0, 0, "_", 0);
    Canvas fontUnderscore(w.x, w.y, 8, 10, 0);
    fontUnderscore.Text(w.x, w.y, "_", 14);
    // Proves that the two positions can be told apart; otherwise the match below would mean
    // little.
    EXPECT_GT(fontUnderscore.Differences(), 0);
    Canvas lowered(w.x, w.y, 8, 10, 0);
    lowered.Text(w.x, w.y + 1, "_", 14);
    EXPECT_EQ(lowered.Differences(), 0);
}

// Draws each style with and without fill over a colour that no style uses, then probes single
// pixels of the frame, the inside and the surroundings.
TEST_F(DrawTest, DrawBoxStyles) {
    constexpr int kNone = -1;
    struct Case {
        // Light is the colour of the left and top sides, dark that of the right and bottom. A
        // second ring exists for styles 3 to 5. ix and iy give the distance from a corner to the
        // first inside pixel, and fill the colour there. Styles without a frame, such as 0 and
        // 200, still fill from (2, 1).
        uint8_t style;
        int outerLight, outerDark, innerLight, innerDark;
        int ix, iy, fill;
    } cases[] = {
        {0, kNone, kNone, kNone, kNone, 2, 1, 7},
        {1, 15, 8, kNone, kNone, 2, 1, 7},
        {2, 8, 15, kNone, kNone, 2, 1, 11},
        {3, 15, 8, 8, 15, 4, 2, 7},
        {4, 8, 15, 15, 8, 4, 2, 7},
        {5, 3, 15, 15, 3, 4, 2, 7},
        {6, 15, 3, kNone, kNone, 2, 1, 7},
        {7, 0, 0, kNone, kNone, 2, 1, 7},
        {8, kNone, kNone, kNone, kNone, 2, 1, 7},
        {200, kNone, kNone, kNone, kNone, 2, 1, 7},
    };
    constexpr uint8_t kGround = 5;  // used by no style
    Window w = MakeWindowRecord(100, 100, 200, 100);
    // The box arguments are relative to the window: 100 + 10 = 110 up to 100 + 70 = 170 across and
    // 100 + 40 = 140 down. mx and my are the middle.
    const int x1 = 110, y1 = 110, x2 = 170, y2 = 140, mx = 140, my = 125;
    auto at = [](int x, int y) { return static_cast<int>(pc::ScreenPixel(x, y)); };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        for (bool fill : {true, false}) {
            PaintRect(0, 0, 639, 349, kGround);
            DrawBox(&w, c.style, 10, 10, 70, 40, fill);
            // Where a style has no frame the ground must show through even with fill on, because
            // the fill stays within the frame's place.
            int light = c.outerLight == kNone ? kGround : c.outerLight;
            int dark = c.outerDark == kNone ? kGround : c.outerDark;
            // Two-pixel sides, one-pixel top and bottom, corners included.
            EXPECT_EQ(at(x1, my), light);
            EXPECT_EQ(at(x1 + 1, my), light);
            EXPECT_EQ(at(mx, y1), light);
            EXPECT_EQ(at(mx, y2), dark);
            EXPECT_EQ(at(x2 - 1, my), dark);
            EXPECT_EQ(at(x2, my), dark);
            // At the corners the sides share the two pixels of the row: bottom left is light then
            // dark, top right light then dark. This gives the slanted joint of a raised edge.
            EXPECT_EQ(at(x1, y1), light);
            EXPECT_EQ(at(x1, y2), light);
            EXPECT_EQ(at(x1 + 1, y2), dark);
            EXPECT_EQ(at(x2, y1), dark);
            EXPECT_EQ(at(x2 - 1, y1), light);
            EXPECT_EQ(at(x1 - 1, my), kGround);
            EXPECT_EQ(at(mx, y2 + 1), kGround);
            if (c.innerLight != kNone) {
                // The second ring lies directly inside the first: columns 2 and 3, but row 1.
                // Together they take 4 columns and 2 rows, which are the ix and iy of these
                // styles.
                EXPECT_EQ(at(x1 + 2, my), c.innerLight);
                EXPECT_EQ(at(x1 + 3, my), c.innerLight);
                EXPECT_EQ(at(mx, y1 + 1), c.innerLight);
                EXPECT_EQ(at(mx, y2 - 1), c.innerDark);
                EXPECT_EQ(at(x2 - 3, my), c.innerDark);
                EXPECT_EQ(at(x2 - 2, my), c.innerDark);
            }
            int inside = fill ? c.fill : kGround;
            EXPECT_EQ(at(mx, my), inside);
            EXPECT_EQ(at(x1 + c.ix, y1 + c.iy), inside);
            EXPECT_EQ(at(x2 - c.ix, y2 - c.iy), inside);
            if (c.innerLight == kNone) {
                EXPECT_EQ(at(x1 + c.ix - 1, my), light);  // the fill stops at the frame
                EXPECT_EQ(at(mx, y1 + c.iy - 1), light);
            }
        }
    }
    // No window, no drawing.
    PaintRect(0, 0, 639, 349, kGround);
    DrawBox(nullptr, 1, 10, 10, 70, 40, true);
    EXPECT_EQ(CountColour(0, 0, 639, 349, kGround), 640 * 350);
    // The mouse driver counts hides and shows, so one unmatched hide in the calls above would
    // leave the cursor invisible here.
    EXPECT_TRUE(pc::MouseCursorVisible());
}

TEST_F(DrawTest, ImagesLookAsDescribed) {
    PaintRect(0, 0, 639, 349, 7);
    gfx::PutImage(100, 100, CursorImage, 1);  // XOR over the text background
    // XOR turns 7 into 1 where the image holds 6 and leaves 7 where it holds 0. So the image is
    // one line, 8 pixels wide, in its ninth row, and drawing it again at the same place would
    // remove it.
    EXPECT_EQ(CountColour(100, 108, 107, 108, 1), 8);
    EXPECT_EQ(CountColour(100, 100, 108, 107, 7), 9 * 8);
    EXPECT_EQ(pc::ScreenPixel(108, 108), 7);

    // One byte per row with the leftmost pixel in 0x80. The arrow pointing down uses the same rows
    // in reverse order.
    const uint8_t rows[8] = {0x18, 0x3C, 0x7E, 0xFF, 0x3C, 0x3C, 0x3C, 0x3C};
    for (bool down : {false, true}) {
        PaintRect(0, 0, 639, 349, 7);
        // Mode 2 is OR: white 15 wins over the background 7, and the zeros around the arrow leave
        // it as it was.
        gfx::PutImage(200, 100, down ? DownArrowImage : UpArrowImage, 2);
        // Two pixels wider than the arrow at the left and the top, with more room at the right, so
        // an image in the wrong place differs.
        Canvas expected(198, 98, 20, 12, 7);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (rows[down ? 7 - r : r] & (0x80 >> c)) expected.Set(200 + c, 100 + r, 15);
        EXPECT_EQ(expected.Differences(), 0) << (down ? "down" : "up");
    }
}

// One window with a control of every kind, as a person would see it.
class EveryKind : public ScreenTest {
protected:
    // The fields that AddControl does not take, such as frameStyle, enabled and text, are set
    // before ShowWindow so that the first drawing already uses them.
    void SetUp() override {
        ScreenTest::SetUp();
        PaintStripes();
        OpenWindow(w, 110, 25, 420, 290, WinCloseButton, "Every control");
        AddControl(w, framed, Label, 10, 22, 180, 40, "A framed label\nover _two lines");
        framed->frameStyle = 4;
        AddControl(w, group, Label, 200, 24, 205, 70, "Options");
        group->frameStyle = 5;
        AddControl(w, ticked, CheckBox, 212, 38, 1, 0, "_Grid");
        AddControl(w, unticked, CheckBox, 212, 62, 0, 0, "S_nap");
        AddControl(w, radioOn, RadioButton, 310, 38, 1, 0, "_One");
        AddControl(w, radioOff, RadioButton, 310, 62, 0, 0, "T_wo");
        AddControl(w, ok, Button, 10, 72, 80, 0, "_OK");
        AddControl(w, cancel, Button, 100, 72, 80, 0, "_Cancel");
        cancel->enabled = 0;
        AddControl(w, toggle, ToggleButton, 10, 96, 80, 0, "_Toggle");
        toggle->state = 1;
        AddControl(w, pressed, Button, 100, 96, 80, 0, "Pressed");
        pressed->state = 1;
        AddControl(w, name, TextField, 60, 125, 12, 0, "_Name");
        name->text = "HELLO";
        AddControl(w, count, NumberField, 60, 147, 4, 250, "Count");
        AddControl(w, longText, TextField, 60, 169, 6, 0, "Cut");
        // Ten characters in a field for six, to see what showing the window does with the surplus.
        longText->text = "ABCDEFGHIJ";
        AddControl(w, vbar, ScrollBar, 390, 110, 16, 120, "");
        AddControl(w, hbar, ScrollBar, 200, 110, 150, 14, "");
        hbar->vertical = 0;
        hbar->position = 3;
        hbar->page = 4;
        AddControl(w, up, ArrowButton, 200, 135, 0, 0, "");
        AddControl(w, down, ArrowButton, 225, 135, 1, 0, "");
        AddControl(w, drop, DropButton, 250, 136, 0, 0, "");
        AddControl(w, item1, ListItem, 200, 165, 170, 1, "Selected item");
        AddControl(w, item2, ListItem, 200, 176, 170, 0, "Other item");
        AddControl(w, plain, Label, 10, 200, 370, 30, "Plain label in yellow");
        plain->textColour = 14;
        AddControl(w, sunken, Label, 10, 240, 370, 30, "Sunken label");
        sunken->frameStyle = 2;
        ShowWindow(w);
        // The vertical bar gets its values through SetScrollBar on the open window, while the
        // horizontal one had its fields filled in before the first drawing.
        SetScrollBar(w, vbar, 20, 100, 25);
    }
    void TearDown() override {
        // CloseWindow sets w to null, so a test may close the window itself. The window has to go
        // before the base class takes down the rest.
        if (w != nullptr) CloseWindow(w);
        ScreenTest::TearDown();
    }
    // Control positions are relative to the window, so both offsets are added to reach the screen.
    int At(Control* c, int dx, int dy) { return pc::ScreenPixel(w->x + c->x + dx, w->y + c->y + dy); }
    // Pixels of a colour inside the face of a boxed control.
    int FaceCount(Control* c, uint8_t colour) {
        // Leaves out the frame, two columns at each side and one row at top and bottom. The right
        // and bottom edges lie at x + width and y + height, so the last inside pixel is 2 columns
        // and 1 row before them. White frame pixels are thus not taken for caption.
        int ax = w->x + c->x, ay = w->y + c->y;
        return CountColour(ax + 2, ay + 1, ax + c->width - 2, ay + c->height - 1, colour);
    }

    Window* w = nullptr;
    Control *framed, *group, *ticked, *unticked, *radioOn, *radioOff, *ok, *cancel, *toggle, *pressed;
    Control *name, *count, *longText, *vbar, *hbar, *up, *down, *drop, *item1, *item2, *plain, *sunken;
};

TEST_F(EveryKind, LooksLikeA3DToolkit) {
    // Saved for a person to look at; the checks below read the screen and not the file.
    SavePicture("gui_every_control.png");
    int wx = w->x, wy = w->y;
    // Raised window frame, title band after the close button.
    EXPECT_EQ(pc::ScreenPixel(wx, wy + 100), 15);
    EXPECT_EQ(pc::ScreenPixel(wx + w->width, wy + 100), 8);
    // The close button takes the left end of the title bar, so the band in TitleColour, 9 by
    // default, starts to the right of it.
    EXPECT_EQ(pc::ScreenPixel(wx + 23, wy + 5), 15);
    EXPECT_EQ(pc::ScreenPixel(wx + 24, wy + 5), 15);
    EXPECT_EQ(pc::ScreenPixel(wx + 30, wy + 5), 9);
    EXPECT_EQ(pc::ScreenPixel(wx + 100, wy + 12), 8);
    EXPECT_EQ(pc::ScreenPixel(wx + 100, wy + 13), 15);
    EXPECT_EQ(pc::ScreenPixel(wx + 11, wy + 5), 15);  // the close glyph, white on the raised face

    EXPECT_EQ(At(ticked, 4, 6), 15);
    EXPECT_EQ(At(unticked, 4, 6), 7);
    // A selected radio button has its light edge at the top and its dark edge at the bottom; an
    // unselected one has them the other way round.
    EXPECT_EQ(At(radioOn, 10, 0), 15);
    EXPECT_EQ(At(radioOn, 10, 16), 8);
    EXPECT_EQ(At(radioOff, 10, 0), 8);
    EXPECT_EQ(At(radioOff, 10, 16), 15);

    EXPECT_GT(FaceCount(ok, 15), 0);
    EXPECT_EQ(FaceCount(cancel, 15), 0);  // greyed caption
    EXPECT_GT(FaceCount(cancel, 3), 0);
    // State 1 draws the sunken face in colour 11 and state 0 the raised one in colour 7, the fills
    // of box styles 2 and 1.
    EXPECT_EQ(At(toggle, 3, 2), 11);
    EXPECT_EQ(At(pressed, 3, 2), 11);
    EXPECT_EQ(At(ok, 3, 2), 7);

    // The group frame's top edge is interrupted by its grey caption.
    EXPECT_EQ(At(group, 12, 1), 7);
    // Frame style 5 has its light inner ring in row 1. Column 5 still shows that ring, while
    // column 12 lies in the gap for the caption.
    EXPECT_EQ(At(group, 5, 1), 15);
    EXPECT_GT(CountColour(wx + group->x + 14, wy + group->y - 2, wx + group->x + 70, wy + group->y + 5, 8), 0);

    // The control's own text is shortened to the field's size of 6, not just the picture of it.
    EXPECT_EQ(longText->text, "ABCDEF");
    EXPECT_EQ(count->text, "250");
    // Covers the inside of the field with a margin of 2 columns and 1 row around the start of the
    // text, so the rest of the field must be plain background.
    Canvas field(wx + name->x + 4, wy + name->y + 2, name->width - 7, 9, 7);
    field.Text(wx + name->x + 6, wy + name->y + 3, "HELLO", 15);
    EXPECT_EQ(field.Differences(), 0);

    // The image sits at (6, 4) in the button. Its tip row is 0x18, which sets columns 3 and 4, so
    // column 3 is white and column 2 is not. The other arrow has its tip in row 7.
    EXPECT_EQ(At(up, 6 + 3, 4), 15);
    EXPECT_EQ(At(up, 6 + 2, 4), 7);
    EXPECT_EQ(At(down, 6 + 3, 4 + 7), 15);
    EXPECT_EQ(At(down, 6 + 2, 4 + 7), 7);
    // The probe is the last column, far right of the text: the bar of a selected item must span
    // the whole width.
    EXPECT_EQ(At(item1, item1->width - 1, 5), 1);
    EXPECT_EQ(At(item2, item2->width - 1, 5), 7);
    EXPECT_GT(FaceCount(plain, 14), 0);
    EXPECT_EQ(At(sunken, 5, 5), 11);
    EXPECT_TRUE(pc::MouseCursorVisible());
}

// Walks along the middle of each bar and compares every pixel with the thumb position stored in
// the control, so the fields and the picture cannot drift apart.
TEST_F(EveryKind, ScrollBarThumbFollowsItsValues) {
    for (Control* bar : {vbar, hbar}) {
        for (uint8_t dragging : {0, 1}) {
            // Set before SetScrollBar, which redraws the bar; a dragged thumb is drawn in colour 3
            // instead of 0.
            bar->state = dragging;
            SetScrollBar(w, bar, 2, 10, 3);
            SCOPED_TRACE(std::string(bar->vertical ? "vertical" : "horizontal") + (dragging ? " dragged" : ""));
            int thumbColour = dragging ? 3 : 0;
            // The track is what the double frame leaves free. The vertical bar of height 120 has
            // 117 rows starting at offset 2, the horizontal one of width 150 has 143 columns
            // starting at offset 4.
            int track = bar->vertical ? bar->height - 3 : bar->width - 7;
            for (int i = 0; i < track; ++i) {
                // Both ends belong to the thumb, so it covers thumbLength + 1 pixels.
                bool inThumb = i >= bar->thumbOffset && i <= bar->thumbOffset + bar->thumbLength;
                int pixel = bar->vertical ? At(bar, bar->width / 2, 2 + i) : At(bar, 4 + i, bar->height / 2);
                EXPECT_EQ(pixel, inThumb ? thumbColour : 7) << i;
            }
        }
    }
    // A thumb stuck at the start of the track would agree with its own fields, so the offset must
    // also have moved.
    EXPECT_GT(vbar->thumbOffset, 0);
    EXPECT_GT(hbar->thumbOffset, 0);
}

TEST_F(EveryKind, RedrawFlagControlsTheStaticParts) {
    // ShowWindow has drawn the controls, and drawing clears the flag.
    for (Control* c = w->firstControl; c != nullptr; c = c->next) EXPECT_EQ(c->redraw, 0);
    // Without the flag, a check box only redraws its tick.
    PaintRect(w->x + ticked->x, w->y + ticked->y, w->x + ticked->x + 80, w->y + ticked->y + 14, 4);
    ticked->state = 0;
    DrawControl(w, ticked);
    // The colour painted over the box is still there at its edge, so the frame was not redrawn,
    // while the tick area is back to 7.
    EXPECT_EQ(At(ticked, 0, 5), 4);
    EXPECT_EQ(At(ticked, 4, 6), 7);
    ticked->redraw = 1;
    ticked->state = 1;
    DrawControl(w, ticked);
    EXPECT_EQ(At(ticked, 0, 5), 15);
    EXPECT_EQ(At(ticked, 4, 6), 15);
    // The flag works for one drawing, so a caller who wants the static parts again must set it
    // again.
    EXPECT_EQ(ticked->redraw, 0);
    // Neither call may touch a null pointer; there is nothing to compare, and reaching the end is
    // the check.
    DrawControl(nullptr, ticked);
    DrawControl(w, nullptr);
}

}  // namespace
