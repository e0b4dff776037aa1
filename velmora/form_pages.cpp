/*
 * Composes each form page in memory as a grid of character and attribute cells, then sends the
 * finished grid to the console row by row. A page is built from the outside in: outer frame,
 * banner frame and lettering, then prompt or question boxes with the field bars from the field
 * table. Later writes replace earlier cells, so the order of these steps decides what shows. The
 * page number selects colours, banner and prompt box. The thank-you lettering is also offered as
 * plain text rows, built from the same table that the painted panel uses.
 */
#include "velmora/form_pages.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "velmora/application.h"

namespace velmora {

namespace {

// Code page 437 characters of the frames and bars.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kBlock = '\xDB';

constexpr int kBlack = 0;
constexpr int kLightGreen = 10;

// Both ends are inclusive, so the picture is 21 rows of 72 cells, and its outer frame lies on
// these limits.
constexpr int kTopRow = 3, kBottomRow = 23, kLeftColumn = 5, kRightColumn = 76;

struct PageColours {
  int background;
  int light;  // the lit top and right edges of every frame
  int banner;
};

// Indexed by page number; the first row only keeps index and page equal, so the thank-you panel,
// page 5, finds the sixth row.
constexpr std::array<PageColours, 6> kColours = {{
    {0, 0, 0},  // unused
    {1, 9, 10},
    {5, 13, 10},
    {5, 13, 10},
    {1, 9, 10},
    {4, 12, 12},
}};

// Positions are absolute screen positions, so the rows of one banner may start at different
// columns: the third row of kBanner2 starts one column left of the other two.
struct BannerRow {
  int row;
  int column;
  const char* text;
};

// The lettering of pages 1-4 (rows 5-7) and of the thank-you panel.
// clang-format off
constexpr BannerRow kBanner1[] = {
    {5, 10, "\xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF  \xD6\xC4\xBF \xD6\xC4\xC4\xBF \xD6\xC4\xC4\xBF \xD6\xC4\xC4\xBF \xD2        \xC4\xD2\xC4 \xD6\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD6\xC4\xC4\xBF"},
    {6, 10, "\xC7\xC4\xC4\xD9 \xC7\xC4   \xC7\xC4\xC2\xD9  \xD3\xC4\xBF \xBA  \xB3 \xBA  \xB3 \xC7\xC4\xC4\xB4 \xBA         \xBA  \xBA  \xB3 \xC7\xC4   \xBA  \xB3"},
    {7, 10, "\xD0    \xD0\xC4\xC4\xD9 \xD0 \xC1  \xD3\xC4\xC4\xD9 \xD3\xC4\xC4\xD9 \xD0  \xC1 \xD0  \xC1 \xD0\xC4\xC4\xD9     \xC4\xD0\xC4 \xD0  \xC1 \xD0    \xD3\xC4\xC4\xD9"},
};
constexpr BannerRow kBanner2[] = {
    {5, 15, "\xD6\xC4\xBF \xD2  \xC2  \xD6\xC4\xBF \xD6\xC4\xD2\xC4\xBF \xD2\xC4\xC4\xBF \xD6\xC4\xD2\xC4\xBF     \xC4\xD2\xC4 \xD6\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD6\xC4\xC4\xBF"},
    {6, 15, "\xD3\xC4\xBF \xD3\xC4\xC4\xB4  \xD3\xC4\xBF   \xBA   \xC7\xC4   \xBA \xBA \xB3      \xBA  \xBA  \xB3 \xC7\xC4   \xBA  \xB3"},
    {7, 14, "\xD3\xC4\xC4\xD9 \xD3\xC4\xC4\xD9 \xD3\xC4\xC4\xD9   \xD0   \xD0\xC4\xC4\xD9 \xD0 \xD0 \xC1     \xC4\xD0\xC4 \xD0  \xC1 \xD0    \xD3\xC4\xC4\xD9"},
};
constexpr BannerRow kBanner3[] = {
    {5, 16, "\xD6\xC4\xD2\xC4\xBF \xD6\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD6\xC4\xD2\xC4\xBF    \xC4\xD2\xC4 \xD6\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD6\xC4\xC4\xBF"},
    {6, 16, "\xBA \xBA \xB3 \xBA  \xB3 \xBA  \xB3 \xC7\xC4   \xBA \xBA \xB3     \xBA  \xBA  \xB3 \xC7\xC4   \xBA  \xB3"},
    {7, 16, "\xD0 \xD0 \xC1 \xD3\xC4\xC4\xD9 \xD0\xC4\xC4\xD9 \xD0\xC4\xC4\xD9 \xD0 \xD0 \xC1    \xC4\xD0\xC4 \xD0  \xC1 \xD0    \xD3\xC4\xC4\xD9"},
};
constexpr BannerRow kBanner4[] = {
    {5, 15, "\xC4\xD2\xC4 \xD6\xC4\xC4\xBF \xD6\xC4\xD2\xC4\xBF \xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF  \xD6\xC4\xBF \xD6\xC4\xD2\xC4\xBF  \xD6\xC4\xBF"},
    {6, 16, "\xBA  \xBA  \xB3   \xBA   \xC7\xC4   \xC7\xC4\xC2\xD9 \xC7\xC4    \xD3\xC4\xBF   \xBA    \xD3\xC4\xBF"},
    {7, 15, "\xC4\xD0\xC4 \xD0  \xC1   \xD0   \xD0\xC4\xC4\xD9 \xD0 \xC1  \xD0\xC4\xC4\xD9 \xD3\xC4\xC4\xD9   \xD0   \xD3\xC4\xC4\xD9 o o o"},
};
// Screen rows 11 and 15 have no entry and stay blank. ThankYouBanner turns each row number into an
// index by subtracting 6, so entries must stay within rows 6 to 20.
constexpr BannerRow kBanner5[] = {
    {6, 16, "\xD6\xC4\xC4\xD2\xC4\xC4\xBF \xD2  \xC2 \xD6\xC4\xC4\xBF \xD6\xC4\xC4\xBF \xD2 \xDA     \xD2     \xC2 \xD6\xC4\xC4\xBF \xD2  \xC2"},
    {7, 19, "\xBA    \xC7\xC4\xC4\xB4 \xC7\xC4\xC4\xB4 \xBA  \xB3 \xC7\xC4\xC1\xBF    \xBA     \xB3 \xBA  \xB3 \xBA  \xB3"},
    {8, 19, "\xBA    \xD0  \xC1 \xD0  \xC1 \xD0  \xC1 \xD0  \xC1    \xD3\xC4\xC4\xC4\xC4\xC4\xB4 \xD3\xC4\xC4\xD9 \xD3\xC4\xC4\xD9"},
    {9, 19, "\xBA                                 \xB3"},
    {10, 19, "\xD0                           \xD3\xC4\xC4\xC4\xC4\xC4\xD9"},
    {12, 33, "\xD2\xC4\xC4\xBF \xD6\xC4\xC4\xBF \xD2\xC4\xC4\xBF"},
    {13, 33, "\xC7\xC4   \xBA  \xB3 \xC7\xC4\xC2\xD9"},
    {14, 33, "\xD0    \xD3\xC4\xC4\xD9 \xD0 \xC1"},
    {16, 20, "\xD6\xC4\xC4\xC4\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD2\xC4\xC4\xBF \xD2    \xD2  \xC2 \xC4\xD2\xC4 \xD6\xC4\xC4\xBF \xD6\xC4\xC4\xBF \xD2"},
    {17, 20, "\xBA     \xB3 \xC7\xC4\xC4\xD9 \xC7\xC4\xC4\xD9 \xBA    \xD3\xC4\xC4\xB4  \xBA  \xBA  \xB3 \xBA \xC4\xBF \xBA"},
    {18, 20, "\xC7\xC4\xC4\xC4\xC4\xC4\xB4 \xD0    \xD0    \xD0\xC4\xC4\xD9 \xD3\xC4\xC4\xD9 \xC4\xD0\xC4 \xD0  \xC1 \xD3\xC4\xC4\xD9 o"},
    {19, 20, "\xBA     \xB3"},
    {20, 20, "\xD0     \xC1"},
};
// clang-format on
constexpr std::span<const BannerRow> kBanners[] = {{}, kBanner1, kBanner2, kBanner3, kBanner4};

// The prompt box of pages 1-3: prompts right-aligned in columns 8-46.
struct PromptBox {
  int top_row;
  int bottom_row;
  // The column of a prompt's last character; its first column follows from its length.
  int prompt_end_column;
};
// Indexed by page, with a filler for 0. Page 4 has no entry because it takes the kQuestionBoxes
// path.
constexpr PromptBox kPromptBoxes[] = {{0, 0, 0}, {9, 22, 45}, {10, 20, 46}, {9, 21, 45}};
constexpr int kPromptBoxLeft = 7, kPromptBoxRight = 47;

// Joined to the front of the first flag field's prompt, so the trailing blanks set the gap between
// the two.
constexpr const char* kFlagsHeading = "- Modem Protocol Flags -        ";
constexpr int kFirstFlagField = 23;
constexpr const char* kErrorCorrection = "Error-Correction";
constexpr int kErrorCorrectionColumn = 12;
constexpr int kErrorCorrectionRows[] = {14, 15, 16};

// Page 4's question boxes, one above each field bar.
struct QuestionBox {
  int field;
  int left_column;
  int question_column;
};
// Only columns are given here; each box takes its rows from the row of its field, so moving a
// field in the field table moves its box too.
constexpr QuestionBox kQuestionBoxes[] = {{33, 7, 9}, {34, 8, 20}, {35, 8, 21}};
constexpr int kQuestionBoxRight = 74;

// The picture of rows 3-23, columns 5-76, built cell by cell and then drawn
// with cursor output, one colour run at a time. Cells nothing is put on are
// blanks, black on the page background.
class Picture {
 public:
  // Only a reference to the colours is kept, so they must outlive the picture; PaintFormPage
  // passes an entry of the constant table.
  explicit Picture(const PageColours& colours) : colours_(colours) {
    for (auto& row : cells_) row.fill(MakeCell(' ', Attribute(kBlack)));
  }

  // The background goes into the high four bits: light green (10) on background 1 gives 1 * 16 +
  // 10 = 26, which Draw splits back into 10 and 1.
  int Attribute(int foreground) const { return colours_.background * 16 + foreground; }

  // Writes one cell per byte and replaces what was there. Cells outside the picture are dropped,
  // but the column still advances, so text that starts left of the edge keeps its remaining
  // characters in their right places.
  void Put(int row, int column, std::string_view text, int attribute) {
    for (char code : text) {
      // The casts matter because codes such as 0xC4 are negative where char is signed.
      if (row >= kTopRow && row <= kBottomRow && column >= kLeftColumn && column <= kRightColumn)
        cells_[row - kTopRow][column - kLeftColumn] =
            MakeCell(static_cast<unsigned char>(code), static_cast<unsigned char>(attribute));
      ++column;
    }
  }

  // Both columns are inclusive: 8 to 46 writes 39 blanks.
  void Blanks(int row, int first_column, int last_column, int foreground) {
    Put(row, first_column, std::string(last_column - first_column + 1, ' '), Attribute(foreground));
  }

  // Lit from the upper right: top edge and right side light, left side and
  // bottom edge black.
  void Frame(int top, int left, int bottom, int right) {
    // The corners take one column each, so right must be greater than left.
    std::string edge(right - left - 1, kHorizontal);
    Put(top, left, kTopLeft + edge + kTopRight, Attribute(colours_.light));
    for (int row = top + 1; row < bottom; ++row) {
      Put(row, left, std::string(1, kVertical), Attribute(kBlack));
      Put(row, right, std::string(1, kVertical), Attribute(colours_.light));
    }
    Put(bottom, left, kBottomLeft + edge + kBottomRight, Attribute(kBlack));
  }

  // The banner area is blank in the banner colour around the lettering.
  void Banner(std::span<const BannerRow> rows, int top, int left, int bottom, int right) {
    // The blanks go first; laid down after the lettering they would erase it.
    for (int row = top; row <= bottom; ++row) Blanks(row, left, right, colours_.banner);
    for (const BannerRow& line : rows)
      Put(line.row, line.column, line.text, Attribute(colours_.banner));
  }

  // The black bar of a field, with its mask in the light colour on black.
  void FieldBar(const FieldSpec& field) {
    // The mask must not be longer than the field's width, since the remaining length is computed
    // unsigned. A width of 20 with a mask of 8 leaves 12 block characters.
    std::string_view mask = field.mask;
    Put(field.row, field.column, mask, kBlack * 16 + colours_.light);
    Put(field.row, field.column + int(mask.size()), std::string(field.width - mask.size(), kBlock),
        Attribute(kBlack));
  }

  void Draw() const {
    for (int row = kTopRow; row <= kBottomRow; ++row) {
      MoveCursor(row, kLeftColumn);
      const auto& cells = cells_[row - kTopRow];
      size_t start = 0;
      while (start < cells.size()) {
        size_t end = start + 1;
        // Extends the run while the attribute stays the same, whatever the characters are, so each
        // run needs one SetColor call. A run has at least one cell, which guarantees progress.
        while (end < cells.size() && CellAttribute(cells[end]) == CellAttribute(cells[start]))
          ++end;
        std::string text;
        for (size_t i = start; i < end; ++i) text += char(CellCode(cells[i]));
        int attribute = CellAttribute(cells[start]);
        SetColor(attribute & 15, attribute >> 4);
        // The run that reaches the right edge closes the row with PrintLine; the next row is
        // positioned by its own MoveCursor.
        if (end == cells.size())
          PrintLine(text);
        else
          PrintText(text);
        start = end;
      }
    }
  }

 private:
  const PageColours& colours_;
  std::array<std::array<Cell, kRightColumn - kLeftColumn + 1>, kBottomRow - kTopRow + 1> cells_;
};

// Draws the box first, then fills the page's fields into it from the field table. Valid for pages
// 1 to 3 only, the ones with a box in kPromptBoxes.
void PromptRows(Picture& picture, int page, const PageColours& colours) {
  const PromptBox& box = kPromptBoxes[page];
  picture.Frame(box.top_row, kPromptBoxLeft, box.bottom_row, kPromptBoxRight);
  for (const FieldSpec& field : FieldTable()) {
    if (field.page != page) continue;
    std::string prompt = field.prompt;
    if (field.number == kFirstFlagField) prompt = kFlagsHeading + prompt;
    // Gives the whole inside of the row, columns 8 to 46, one attribute, so the prompt and the
    // blanks around it are drawn as a single run.
    picture.Blanks(field.row, kPromptBoxLeft + 1, kPromptBoxRight - 1, kLightGreen);
    // Right-aligns the prompt: with an end column of 45, a prompt of 10 characters starts at 45 -
    // 10 + 1 = 36.
    picture.Put(field.row, box.prompt_end_column - int(prompt.size()) + 1, prompt,
                picture.Attribute(kLightGreen));
    picture.FieldBar(field);
  }
  // Has to follow the loop: the label starts at column 12, inside the stretch that Blanks clears
  // on every field row.
  if (page == 3)
    for (int row : kErrorCorrectionRows)
      picture.Put(row, kErrorCorrectionColumn, kErrorCorrection, picture.Attribute(colours.light));
}

void QuestionRows(Picture& picture) {
  for (const QuestionBox& box : kQuestionBoxes) {
    const FieldSpec& field = Field(box.field);
    // The frame takes the three rows directly above the bar: for a field on row 14 it spans rows
    // 11 to 13, with the question on row 12.
    int top = field.row - 3;
    picture.Frame(top, box.left_column, top + 2, kQuestionBoxRight);
    picture.Put(top + 1, box.question_column, field.prompt, picture.Attribute(kLightGreen));
    picture.FieldBar(field);
  }
}

}  // namespace

const std::array<std::string, kThankYouRows>& ThankYouBanner() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::array<std::string, kThankYouRows> banner = [] {
    std::array<std::string, kThankYouRows> rows;
    // Screen columns count from 1, hence one blank fewer than the column: the entry at row 12,
    // column 33 becomes rows[6] with 32 leading blanks.
    for (const BannerRow& line : kBanner5)
      rows[line.row - 6] = std::string(size_t(line.column - 1), ' ') + line.text;
    // Rows without an entry are still empty here and become 63 blanks.
    for (std::string& row : rows) row.resize(kThankYouColumns, ' ');
    return rows;
  }();
  return banner;
}

void PaintFormPage(int& page) {
  // Clearing comes before the range check, so a page number outside 1 to 5 still leaves an empty
  // screen. The check also guards the table lookups below.
  SetColor(7, 0);
  ClearScreen();
  if (page < 1 || page > 5) return;

  const PageColours& colours = kColours[page];
  Picture picture(colours);
  picture.Frame(kTopRow, kLeftColumn, kBottomRow, kRightColumn);
  if (page == 5) {
    // The banner area given next is exactly the inside of this frame, so its blanks leave the
    // border intact.
    picture.Frame(5, 11, 21, 68);
    picture.Banner(kBanner5, 6, 12, 20, 67);
  } else {
    picture.Frame(4, 8, 8, 73);
    picture.Banner(kBanners[page], 5, 9, 7, 72);
    if (page == 4)
      QuestionRows(picture);
    else
      PromptRows(picture, page, colours);
  }
  picture.Draw();
}

}  // namespace velmora
