#pragma once

#include <QVector>

// Where the item panels of the book window go for a base's visible items, and
// how the window is sized around them; every length is in twips. Kept free of
// widgets so the column rules are checked with exact numbers.
namespace BookWindowLayout {

constexpr int PanelWidth = 4935;
constexpr int InputLeft = 1800;         // input controls start here inside a panel
constexpr int ContainerTop = 360;       // below the title strip
constexpr int ContainerWidth = 5055;    // the container as created
constexpr int ContainerHeight = 1095;
constexpr int ScrollBarHeight = 255;
constexpr int ColumnLimit = 8900;       // no column grows past this
constexpr int MinimumWidth = 5070;
constexpr int InitialWidth = 4815;
constexpr int InitialHeight = 1200;
constexpr int ExtraColumnsMargin = 200;

// 375 for every panel but the note (1215) and the cover (1455).
int panelHeight(int item);

// The book list's width as built, which the window's first place leaves
// free until the user widens the list.
constexpr int BookListWidth = 3000;
// The strip below the items that tells whether the book is lent.
constexpr int LoanStripHeight = 375;

struct Input {
    QVector<int> visibleItems; // in display order, without the spare
    int screenWidth = 0;
    int screenHeight = 0;
    int windowTop = 0;              // the window's top edge on the screen
    int windowWidth = InitialWidth; // before the layout
    int bookListWidth = BookListWidth; // the list's real width
    int stripHeight = 0;               // below the items, inside the window
};

struct Panel {
    int item = 0;
    int left = 0;
    int top = 0;
    int height = 0;
    int tabPosition = 0;
    bool border = false; // the panel at position 0 only
};

struct Result {
    QVector<Panel> panels; // in display order
    int containerWidth = ContainerWidth;
    int containerHeight = ContainerHeight;
    int windowWidth = 0;
    int windowHeight = 0;
};

// Places the panels one under the other and opens a new column when the next
// panel (with the strip below the items) would run below the screen or the
// column passed 8900 twips. The window's height leaves out the strip.
Result layout(const Input &input);

// What a change of the window's size makes of it: the minimum width, the
// height the container needs, the title buttons and the sideways scroll bar.
struct Frame {
    int width = 0;
    int height = 0;
    int closeLeft = 0; // the close button's left edge
    bool scrollBar = false;
    int scrollTop = 0;
    int scrollWidth = 0;
    int scrollMinimum = 1;
    int scrollMaximum = 0;
    int scrollLargeStep = 0;
};
Frame frame(int windowWidth, int windowHeight, int containerWidth, int containerHeight);

} // namespace BookWindowLayout
