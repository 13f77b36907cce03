// merivox_manual_pdf: typesets the user's manual from its light-markup sources into a PDF with
// cairo, in the DejaVu fonts.
//
//   merivox_manual_pdf OUTPUT.pdf TEXT.txt FONT_FOLDER SEARCH_FOLDERS SOURCE.md ...
//
// SEARCH_FOLDERS (separated by ':') are where included files and pictures are looked for, in order.
// TEXT.txt receives the text of every page as laid out ("=== page N" before each page), so the
// build's tests can see what went where. The PDF is written beside OUTPUT and renamed over it once
// it is complete.
//
// The markup is a small part of Markdown, so the sources read well as they stand:
//   # Chapter, ## Section, ### Subsection   headings; chapters and sections are numbered and listed
//                                           in the contents and the PDF's outline
//   paragraphs                              lines up to a blank line
//   - item, 1. item                         lists; lines indented under an item continue it, an
//                                           item indented by two more blanks nests
//   | a | b |  then  |---|---|               a table, the first row its header (repeated on each page)
//   ![Caption](picture.png "width=60%")     a picture on a line of its own
//   > text                                  a note, set in a shaded box
//   ``` ... ```                             text set as it stands, in the monospaced face
//   **bold**, `code`, \* \| \`              inline styles and escapes
//   <!-- include FILE -->                   the blocks of another file (e.g. a generated table)
//   <!-- title TEXT -->, <!-- subtitle TEXT -->, <!-- cover PICTURE -->   the cover page
//   <!-- pagebreak -->                      the next block starts a new page
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- Page geometry (points) ------------------------------------------------------------------------
constexpr double PAGE_W = 595.276, PAGE_H = 841.89; // A4
// With these margins the text column is 471.276 points wide and runs from y = 66 down to BOTTOM =
// 779.89, 713.89 points in all. y grows downwards, as in cairo's own page space.
constexpr double MARGIN_L = 62, MARGIN_R = 62, MARGIN_T = 66, MARGIN_B = 62;
constexpr double TEXT_W = PAGE_W - MARGIN_L - MARGIN_R;
constexpr double BOTTOM = PAGE_H - MARGIN_B;

// Components run from 0 to 1, as cairo_set_source_rgb takes them.
struct Color {
    double r, g, b;
};
constexpr Color INK{0.10, 0.11, 0.13};
constexpr Color HEAD_INK{0.09, 0.20, 0.40};
constexpr Color GREY{0.42, 0.44, 0.48};
constexpr Color RULE{0.70, 0.73, 0.78};
constexpr Color TABLE_HEAD{0.86, 0.89, 0.94};
constexpr Color TABLE_STRIPE{0.955, 0.962, 0.975};
constexpr Color NOTE_FILL{0.93, 0.95, 0.98};
constexpr Color NOTE_BAR{0.35, 0.50, 0.78};
constexpr Color CODE_FILL{0.95, 0.95, 0.95};

// --- Fonts -----------------------------------------------------------------------------------------
enum Face { SERIF, SERIF_BOLD, SANS, SANS_BOLD, MONO, FACE_COUNT };
// Indexed by Face, so the order here must match the enum: a face added to one needs its file at
// the same place in the other.
constexpr const char* FACE_FILES[FACE_COUNT] = {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSans.ttf",
                                                "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"};
// Filled by loadFonts() and indexed by Face. textWidth() and drawText() use the entries without a
// check, so loading has to succeed before anything is measured or drawn.
cairo_font_face_t* faces[FACE_COUNT] = {};
FT_Library ftLibrary = nullptr;

// Loads the files in Face order and stops at the first that fails, after naming it on stderr. The
// FreeType faces are deliberately not released here: a cairo face made from one goes on using it
// and does not own it, so both must last as long as text is drawn.
bool loadFonts(const std::string& folder) {
    if (FT_Init_FreeType(&ftLibrary) != 0) return false;
    for (int i = 0; i < FACE_COUNT; ++i) {
        FT_Face ft = nullptr;
        const std::string path = folder + "/" + FACE_FILES[i];
        if (FT_New_Face(ftLibrary, path.c_str(), 0, &ft) != 0) {
            std::fprintf(stderr, "merivox_manual_pdf: cannot load the font %s\n", path.c_str());
            return false;
        }
        faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
    return true;
}

struct Font {
    Face face;
    double size;
};

// Inline styles of a run, and the fonts a kind of text gives them.
enum Inline { PLAIN, STRONG, CODE };
// One text style as a whole: a font for each inline style, one colour and one line pitch. Since
// the pitch belongs to the kind, a line holding code is as tall as one without.
struct TextKind {
    Font plain, strong, code;
    double leading; // baseline to baseline
    Color color;
    // The single place where an inline style becomes a font. Measuring and drawing both go through
    // it, which keeps the measured widths true to what is drawn.
    const Font& font(Inline s) const { return s == STRONG ? strong : s == CODE ? code : plain; }
};
const TextKind BODY{{SERIF, 9.6}, {SERIF_BOLD, 9.6}, {MONO, 8.6}, 13.4, INK};
const TextKind TABLE{{SANS, 7.7}, {SANS_BOLD, 7.7}, {MONO, 7.3}, 10.2, INK};
// The plain font is already the bold one, so header cells come out bold without any marks in the
// source.
const TextKind TABLE_HEADER{{SANS_BOLD, 7.7}, {SANS_BOLD, 7.7}, {MONO, 7.3}, 10.2, INK};
const TextKind CAPTION{{SANS, 7.8}, {SANS_BOLD, 7.8}, {MONO, 7.4}, 10.4, GREY};
const TextKind CODE_TEXT{{MONO, 7.2}, {MONO, 7.2}, {MONO, 7.2}, 9.2, INK};
const TextKind H1{{SANS_BOLD, 19}, {SANS_BOLD, 19}, {MONO, 17}, 24, HEAD_INK};
const TextKind H2{{SANS_BOLD, 12.5}, {SANS_BOLD, 12.5}, {MONO, 11.5}, 16, HEAD_INK};
const TextKind H3{{SANS_BOLD, 10.2}, {SANS_BOLD, 10.2}, {MONO, 9.4}, 13.4, HEAD_INK};
const TextKind CONTENTS_1{{SANS_BOLD, 10}, {SANS_BOLD, 10}, {MONO, 9}, 17, INK};
const TextKind CONTENTS_2{{SANS, 9.2}, {SANS_BOLD, 9.2}, {MONO, 8.4}, 12.6, INK};

// The context text is measured on. main() points it at the PDF's own context before layout starts;
// textWidth() cannot work earlier.
cairo_t* measureContext = nullptr;

// Leaves its font and size set on the shared context. Drawing uses that same context, so
// drawText() has to set the font again for each text instead of relying on the last one.
double textWidth(const Font& f, const std::string& text) {
    cairo_set_font_face(measureContext, faces[f.face]);
    cairo_set_font_size(measureContext, f.size);
    cairo_text_extents_t e;
    cairo_text_extents(measureContext, text.c_str(), &e);
    // The advance, not the width of the ink: it counts blanks, so a lone " " has a usable width,
    // and pieces set one after another join up properly.
    return e.x_advance;
}

// --- Inline text -----------------------------------------------------------------------------------
struct Run {
    std::string text;
    Inline style;
};

// Splits **bold** and `code` out of a line; a backslash takes the next character as it is.
std::vector<Run> parseInline(const std::string& s) {
    // A run is a stretch of text in one style. A mark that is not closed keeps its style in force
    // to the end of the text; the marks themselves are dropped.
    std::vector<Run> runs;
    std::string cur;
    Inline style = PLAIN;
    // Stores the text gathered so far under the style still in force, so it must be called before
    // the style changes. Empty text makes no run, which is why "****" yields nothing.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, style});
        cur.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Tested first, so an escape also works inside code. A backslash before a character
        // outside this set, or at the very end, stays as text. For example \*\*x gives the plain
        // text **x, while C:\dir keeps its backslash.
        if (c == '\\' && i + 1 < s.size() && std::strchr("*|`\\_#", s[i + 1])) {
            cur += s[++i];
        } else if (c == '`') {
            flush();
            // Styles do not nest: a closing backtick goes back to PLAIN, whatever was in force
            // before the opening one.
            style = style == CODE ? PLAIN : CODE;
        } else if (style != CODE && c == '*' && i + 1 < s.size() && s[i + 1] == '*') {
            // Reached only outside code, so ** between backticks is kept as text. A single * also
            // falls through to the last branch and is kept.
            flush();
            style = style == STRONG ? PLAIN : STRONG;
            ++i;
        } else {
            cur += c;
        }
    }
    flush();
    return runs;
}

// The text without its marks, for places that have one font or none: the running head, the
// contents and the PDF outline.
std::string plainText(const std::vector<Run>& runs) {
    std::string t;
    for (const Run& r : runs)
        t += r.text;
    return t;
}

// A word: pieces of one or more styles without a break between them.
struct Piece {
    // Text in a single style; its width stays 0 until the word is complete and can be measured.
    std::string text;
    Inline style;
    double width;
};
// spaceBefore tells the line breaker whether a blank separates this word from the one before. It
// is false for a text's first word and for the later parts of a word that splitWide() cut.
struct Word {
    std::vector<Piece> pieces;
    double width = 0;
    bool spaceBefore = false;
};

// Breaks at blanks, not at style changes, so a word can span runs: "a **b**c" gives the word "a"
// and the word "bc", the second with a STRONG and a PLAIN piece and spaceBefore set. Any number of
// blanks, tabs or newlines counts as one break.
std::vector<Word> words(const std::vector<Run>& runs, const TextKind& kind) {
    std::vector<Word> out;
    Word w;
    bool space = false;
    // Measures the pieces once the word is complete and stores it. With nothing gathered it stores
    // nothing, so repeated blanks make no empty words.
    auto endWord = [&] {
        if (!w.pieces.empty()) {
            for (Piece& p : w.pieces) {
                p.width = textWidth(kind.font(p.style), p.text);
                w.width += p.width;
            }
            out.push_back(w);
        }
        w = Word{};
    };
    for (const Run& r : runs) {
        for (char c : r.text) {
            if (c == ' ' || c == '\t' || c == '\n') {
                endWord();
                space = true;
                continue;
            }
            if (w.pieces.empty()) {
                // The blank is remembered across runs until the next word starts, so it is not
                // lost when it stands at the end of one run and the word opens another. A leading
                // blank has no effect, as out is still empty then.
                w.spaceBefore = space && !out.empty();
                space = false;
            }
            // A style change inside a word opens a new piece but not a new word, so no line break
            // can fall there unless the word is wider than the line.
            if (w.pieces.empty() || w.pieces.back().style != r.style) w.pieces.push_back({"", r.style, 0});
            w.pieces.back().text += c;
        }
    }
    endWord();
    return out;
}

// x counts from the start of the line, so the same line can be placed at any indent; addLine()
// adds the left edge.
struct PlacedPiece {
    double x;
    Piece piece;
};
// text repeats the line's words with single blanks for the page log; the pieces are what gets
// drawn.
struct Line {
    std::vector<PlacedPiece> pieces;
    double width = 0;
    std::string text;
};

// Cuts a word that is wider than the line at character boundaries.
std::vector<Word> splitWide(const Word& w, double width, const TextKind& kind) {
    // Each part is at most as wide as the line, except where one character alone is wider. The
    // first part inherits spaceBefore and the others have it false, so no blank appears inside the
    // word if two parts meet on a line.
    std::vector<Word> out;
    Word cur;
    cur.spaceBefore = w.spaceBefore;
    for (const Piece& p : w.pieces) {
        size_t i = 0;
        while (i < p.text.size()) {
            size_t n = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. Counting them in keeps a
            // character whole: the bullet E2 80 A2 gives n = 3, so no cut can leave half a
            // character for cairo to reject.
            while (i + n < p.text.size() && (static_cast<unsigned char>(p.text[i + n]) & 0xC0) == 0x80)
                ++n;
            const std::string ch = p.text.substr(i, n);
            const double cw = textWidth(kind.font(p.style), ch);
            // The second condition lets a character that is wider than the line go in alone.
            // Without it an empty part would be stored before such a character.
            if (cur.width + cw > width && cur.width > 0) {
                out.push_back(cur);
                cur = Word{};
            }
            if (cur.pieces.empty() || cur.pieces.back().style != p.style)
                cur.pieces.push_back({"", p.style, 0});
            cur.pieces.back().text += ch;
            cur.pieces.back().width += cw;
            cur.width += cw;
            i += n;
        }
    }
    if (!cur.pieces.empty()) out.push_back(cur);
    return out;
}

// Greedy breaking: a word goes on the current line if it fits, else on a new one. The result has
// at least one line even for empty text, so callers may take element 0 and an empty table cell
// still has a height.
std::vector<Line> breakLines(const std::vector<Run>& runs, const TextKind& kind, double width) {
    std::vector<Line> lines;
    const double space = textWidth(kind.plain, " ");
    Line line;
    // Adds a word at the line's end, with a blank in front unless it opens the line or has none.
    // The same rule goes into the position and the log text, so the two agree.
    auto place = [&](const Word& w) {
        double x = line.width + (line.pieces.empty() || !w.spaceBefore ? 0 : space);
        if (!line.pieces.empty() && w.spaceBefore) line.text += ' ';
        for (const Piece& p : w.pieces) {
            line.pieces.push_back({x, p});
            line.text += p.text;
            x += p.width;
        }
        line.width = x;
    };
    for (const Word& word : words(runs, kind)) {
        std::vector<Word> parts{word};
        // The tolerance of 0.01 matters for tables, where a column can be made exactly as wide as
        // its text: after adding and subtracting the padding, a rounding error alone would
        // otherwise wrap the text.
        if (word.width > width + 0.01) parts = splitWide(word, width, kind);
        for (const Word& w : parts) {
            const double needed = line.width + (line.pieces.empty() ? 0 : space) + w.width;
            if (!line.pieces.empty() && needed > width + 0.01) {
                lines.push_back(line);
                line = Line{};
            }
            place(w);
        }
    }
    // Stores the last line, and one empty line when there were no words at all.
    if (!line.pieces.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// --- Pages -----------------------------------------------------------------------------------------
struct Op {
    // The fields x, y, w and h depend on the kind: TEXT takes x and the baseline y, RECT, IMAGE
    // and LINK take a box from its top left corner, and RULE_LINE takes its start, its length in w
    // and its thickness in h.
    enum Kind { TEXT, RECT, RULE_LINE, IMAGE, LINK } kind;
    explicit Op(Kind k) : kind(k) {}
    double x = 0, y = 0, w = 0, h = 0;
    Font font{SANS, 10};
    Color color{0, 0, 0};
    std::string text;
    std::shared_ptr<cairo_surface_t> image;
    int targetPage = -1; // LINK: body page index
    // The heading's top on its body page, in page points from the top.
    double targetY = 0;
};
// Operations are painted in the order they were added, so a background must be added before the
// text on it. log holds the same content as readable lines for TEXT.txt, independently of ops.
struct Page {
    std::vector<Op> ops;
    std::vector<std::string> log;
    std::string chapter;
    bool numbered = true;
};

// Recorded during layout for levels 1 and 2, and read afterwards for the contents, the links and
// the outline, once the number of pages in front of the body is known.
struct Heading {
    int level;
    std::string number, title;
    int page; // index into the body pages
    double y;
};

class Flow {
  public:
    // Growing this vector moves the pages, so a reference from page() must not be kept across a
    // call that may start a new one.
    std::vector<Page> pages;
    // The top of the free space on the last page. Callers move it themselves; adding an operation
    // does not.
    double y = MARGIN_T;
    std::string chapter;

    // Starts a page, or takes the last one again when it has nothing on it. A page break followed
    // by a chapter heading therefore leaves no blank page. The chapter is renewed in that case
    // too, since it may have changed after the page was made.
    void newPage() {
        if (!pages.empty() && pages.back().ops.empty()) {
            pages.back().chapter = chapter;
            y = MARGIN_T;
            return;
        }
        pages.push_back(Page{});
        pages.back().chapter = chapter;
        y = MARGIN_T;
    }
    // Makes the first page when it is first needed, so a document need not open with a heading.
    Page& page() {
        if (pages.empty()) newPage();
        return pages.back();
    }
    double room() const { return BOTTOM - y; }
    // Moves to a new page when h does not fit below y. At the top of a page it stays: a block too
    // tall for a whole page gains nothing by moving, and starts where it is. Callers ask for what
    // must stay together, then advance y.
    void need(double h) {
        if (pages.empty() || (h > room() && y > MARGIN_T + 0.5)) newPage();
    }
    // Places the pieces of one line and logs the line as one entry, whatever the number of styles
    // in it. It checks no room and leaves y alone; the caller has done the first and must do the
    // second.
    void addLine(const Line& line, const TextKind& kind, double x, double baseline) {
        for (const PlacedPiece& p : line.pieces)
            page().ops.push_back(
                textOp(x + p.x, baseline, kind.font(p.piece.style), kind.color, p.piece.text));
        if (!line.text.empty()) page().log.push_back(line.text);
    }
    // y is the baseline, not the top. Text added to a page through this alone does not reach the
    // log, which the list markers and the contents entries depend on.
    static Op textOp(double x, double y, Font f, Color c, std::string text) {
        Op op{Op::TEXT};
        op.x = x;
        op.y = y;
        op.font = f;
        op.color = c;
        op.text = std::move(text);
        return op;
    }
    // Paints over what the page already has at this place, so it belongs before the text it backs.
    void rect(double x, double yy, double w, double h, Color c) {
        Op op{Op::RECT};
        op.x = x, op.y = yy, op.w = w, op.h = h, op.color = c;
        page().ops.push_back(op);
    }
    // The thickness travels in the operation's h, where drawPage() reads it as the line width.
    void rule(double x, double yy, double w, Color c, double width = 0.5) {
        Op op{Op::RULE_LINE};
        op.x = x, op.y = yy, op.w = w, op.h = width, op.color = c;
        page().ops.push_back(op);
    }
};

// --- Blocks ----------------------------------------------------------------------------------------
struct Block {
    // The kind decides which of the fields below are filled; the others keep their defaults.
    enum Kind { HEADING, PARAGRAPH, ITEM, TABLE_BLOCK, IMAGE_BLOCK, NOTE, CODE_BLOCK, PAGEBREAK } kind;
    explicit Block(Kind k) : kind(k) {}
    int level = 0;      // heading level; list depth
    std::string marker; // list item marker ("•" or "3.")
    std::string text;   // heading, paragraph, item, note, code (lines joined by '\n')
    // Cells still in markup, the header in row 0. Rows may differ in length; the layout fills the
    // short ones with empty cells.
    std::vector<std::vector<std::string>> rows;
    std::string image; // file name
    // The share of the text width the picture takes, as written in the source; picture() brings it
    // into the range 0.1 to 1.
    double widthFraction = 1.0;
};

// Filled by all sources and their includes in the order they are read. Blocks add up, while a
// later title, subtitle or cover replaces an earlier one.
struct Document {
    std::string title, subtitle, cover;
    std::vector<Block> blocks;
};

// Strips blanks, tabs and carriage returns, and gives "" for a line of nothing else, which is how
// blank lines are told.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Counts leading blanks only; a tab ends the count, so list nesting has to be indented with
// blanks.
int indentOf(const std::string& s) {
    int n = 0;
    while (n < int(s.size()) && s[size_t(n)] == ' ')
        ++n;
    return n;
}

// "| a \| b | c |" gives the two cells "a \| b" and "c". Empty cells between bars are kept so
// later ones stay in their columns; the empty rest after the closing bar is not a cell.
std::vector<std::string> splitCells(const std::string& row) {
    std::vector<std::string> cells;
    std::string t = trim(row);
    if (!t.empty() && t.front() == '|') t.erase(0, 1);
    std::string cur;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '|') {
            // The backslash is kept on purpose: the cell is markup and parseInline() takes it off
            // later.
            cur += "\\|";
            ++i;
        } else if (t[i] == '|') {
            cells.push_back(trim(cur));
            cur.clear();
        } else {
            cur += t[i];
        }
    }
    if (!trim(cur).empty()) cells.push_back(trim(cur));
    return cells;
}

// Accepts any row longer than two characters made of bars, dashes, colons and blanks, wherever it
// stands in the table. Such rows are left out, so a row of nothing but blank cells is left out as
// well.
bool isSeparatorRow(const std::string& row) {
    const std::string t = trim(row);
    return t.size() > 2 && t.find_first_not_of("|-: ") == std::string::npos;
}

// The first folder holding a regular file of that name wins, so the order of the folders is an
// order of precedence. Returns "" when none has it.
std::string findFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& f : folders) {
        const fs::path p = fs::path(f) / name;
        if (fs::is_regular_file(p)) return p.string();
    }
    return "";
}

// A list item's marker and text, or false when the line starts no item.
bool listItem(const std::string& line, std::string& marker, std::string& text) {
    // Trimming loses the indentation, so the caller must take it from the untrimmed line to know
    // the depth.
    const std::string t = trim(line);
    // The blank after the sign is what makes it an item: a line that opens with **bold** has a
    // second star there and stays a paragraph.
    if (t.size() > 2 && (t[0] == '-' || t[0] == '*') && t[1] == ' ') {
        marker = "\xE2\x80\xA2"; // bullet
        text = trim(t.substr(2));
        return true;
    }
    size_t d = 0;
    while (d < t.size() && std::isdigit(static_cast<unsigned char>(t[d])))
        ++d;
    // Digits, a dot and a blank: "3. Tune" gives the marker "3." and the text "Tune", while "1.5
    // V" starts no item. The number is shown as written; nothing counts the items.
    if (d > 0 && d + 1 < t.size() && t[d] == '.' && t[d + 1] == ' ') {
        marker = t.substr(0, d + 1);
        text = trim(t.substr(d + 2));
        return true;
    }
    return false;
}

// Adds the blocks of one file to doc, going down its lines and choosing the block by how a line
// starts. Each branch must move i past at least one line, or the loop would not end. Blocks added
// before an error stay in doc, so the caller has to give up on false.
bool parseFile(const std::string& path, const std::vector<std::string>& folders, Document& doc, int depth,
               std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        // Takes off the carriage return of files with CRLF line ends, which getline leaves in
        // place.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    size_t i = 0;
    auto blank = [&](size_t k) { return trim(lines[k]).empty(); };
    while (i < lines.size()) {
        const std::string& raw = lines[i];
        const std::string t = trim(raw);
        if (t.empty()) {
            ++i;
            continue;
        }
        if (t.rfind("<!--", 0) == 0) {
            std::string inner = t;
            // A comment may run over several lines, joined here by blanks; one that is not closed
            // runs to the end of the file.
            while (inner.find("-->") == std::string::npos && i + 1 < lines.size())
                inner += " " + trim(lines[++i]);
            ++i;
            // Cuts out what lies between the marks: "<!-- include keys.md -->" leaves "include
            // keys.md", which splits into the word "include" and the argument "keys.md". Text
            // after the closing mark on the same line is dropped.
            inner = trim(inner.substr(4, inner.find("-->") - 4));
            const size_t sp = inner.find(' ');
            const std::string word = inner.substr(0, sp);
            const std::string arg = sp == std::string::npos ? "" : trim(inner.substr(sp + 1));
            if (word == "include") {
                const std::string file = findFile(folders, arg);
                // depth is that of the file being read, 0 for a source on the command line.
                // Includes can thus nest five deep, and a file that includes itself ends in an
                // error instead of endless recursion.
                if (file.empty() || depth > 4) {
                    error = path + ": cannot include " + arg;
                    return false;
                }
                // The included blocks land at this very place, before the rest of this file is
                // read. The inner call has already set error.
                if (!parseFile(file, folders, doc, depth + 1, error)) return false;
            } else if (word == "title") {
                doc.title = arg;
            } else if (word == "subtitle") {
                doc.subtitle = arg;
            } else if (word == "cover") {
                doc.cover = arg;
            } else if (word == "pagebreak") {
                doc.blocks.push_back(Block{Block::PAGEBREAK});
            }
            continue; // any other comment is a remark for the reader of the source
        }
        if (t[0] == '#') {
            // Four or more signs count as level 3. No blank is needed after them, and the heading
            // is this one line; text on the next starts another block.
            int level = 0;
            while (level < int(t.size()) && t[size_t(level)] == '#')
                ++level;
            Block b{Block::HEADING};
            b.level = std::min(level, 3);
            b.text = trim(t.substr(size_t(level)));
            doc.blocks.push_back(b);
            ++i;
            continue;
        }
        // Anything after the opening marks is dropped. The lines inside are taken untrimmed, so
        // their indentation survives and no other markup is seen in them until a closing fence or
        // the end of the file.
        if (t.rfind("```", 0) == 0) {
            Block b{Block::CODE_BLOCK};
            ++i;
            std::string text;
            while (i < lines.size() && trim(lines[i]).rfind("```", 0) != 0)
                text += lines[i++] + "\n";
            ++i;
            if (!text.empty()) text.pop_back();
            b.text = text;
            doc.blocks.push_back(b);
            continue;
        }
        if (t[0] == '|') {
            Block b{Block::TABLE_BLOCK};
            // The table ends at the first line that does not start with a bar; no blank line is
            // needed after it.
            while (i < lines.size() && trim(lines[i]).rfind("|", 0) == 0) {
                if (!isSeparatorRow(lines[i])) b.rows.push_back(splitCells(lines[i]));
                ++i;
            }
            doc.blocks.push_back(b);
            continue;
        }
        if (t.rfind("![", 0) == 0) {
            Block b{Block::IMAGE_BLOCK};
            // Takes the first "](" and the last ")", so the caption and the file name may both
            // hold round brackets.
            const size_t close = t.find("](");
            const size_t end = t.rfind(')');
            if (close == std::string::npos || end == std::string::npos || end < close) {
                error = path + ": a picture line needs ![caption](file)";
                return false;
            }
            b.text = t.substr(2, close - 2);
            std::string target = t.substr(close + 2, end - close - 2);
            // For ![Knob](knob.png "width=60%") the target splits at the blank and quote: the name
            // is knob.png and atof reads 60 up to the percent sign, giving 0.6. A width with no
            // number reads as 0, which picture() raises to a tenth.
            const size_t q = target.find(" \"");
            if (q != std::string::npos) {
                const std::string opt = target.substr(q + 2);
                const size_t w = opt.find("width=");
                if (w != std::string::npos) b.widthFraction = std::atof(opt.c_str() + w + 6) / 100.0;
                target = target.substr(0, q);
            }
            b.image = trim(target);
            doc.blocks.push_back(b);
            ++i;
            continue;
        }
        if (t[0] == '>') {
            Block b{Block::NOTE};
            std::string text;
            // Each line of the note needs its own ">". Blankness is tested first because the
            // trimmed line is then indexed at 0.
            while (i < lines.size() && !blank(i) && trim(lines[i])[0] == '>') {
                text += trim(trim(lines[i]).substr(1)) + " ";
                ++i;
            }
            b.text = trim(text);
            doc.blocks.push_back(b);
            continue;
        }
        std::string marker, itemText;
        if (listItem(raw, marker, itemText)) {
            // Two blanks or more make a nested item. There are just two depths, so deeper
            // indentation nests no further.
            const int base = indentOf(raw);
            Block b{Block::ITEM};
            b.level = base >= 2 ? 1 : 0;
            b.marker = marker;
            std::string text = itemText;
            // "- a", "  more", "  - b" becomes two items: "a more" at depth 0 and "b" at depth 1.
            // A blank line ends an item, and a line indented no more than the marker starts a new
            // block.
            ++i;
            // Continuation lines: indented more than the marker and not a new item.
            while (i < lines.size() && !blank(i) && indentOf(lines[i]) > base) {
                std::string m2, t2;
                if (listItem(lines[i], m2, t2)) break;
                text += " " + trim(lines[i]);
                ++i;
            }
            b.text = text;
            doc.blocks.push_back(b);
            continue;
        }
        Block b{Block::PARAGRAPH};
        std::string text;
        // The tests that end a paragraph are the same ones that choose the blocks above. They must
        // stay in step: the first line passes here because all those tests have just failed for
        // it, and a test added only here would leave i where it is and loop forever.
        while (i < lines.size() && !blank(i)) {
            const std::string l = trim(lines[i]);
            std::string m2, t2;
            if (l[0] == '#' || l[0] == '|' || l[0] == '>' || l.rfind("```", 0) == 0 ||
                l.rfind("![", 0) == 0 || l.rfind("<!--", 0) == 0 || listItem(lines[i], m2, t2))
                break;
            text += l + " ";
            ++i;
        }
        b.text = trim(text);
        doc.blocks.push_back(b);
    }
    return true;
}

// --- Layout ----------------------------------------------------------------------------------------
struct Layout {
    Flow flow;
    std::vector<Heading> headings;
    std::vector<std::string> folders;
    // Holds failed names too, as null, so a missing picture is looked for once.
    std::map<std::string, std::shared_ptr<cairo_surface_t>> images;
    // The running chapter and section numbers; a new chapter sets h2 back to 0.
    int h1 = 0, h2 = 0;
    // The kind of the block laid out last, which sets the gap before the next. run() updates it
    // after each block, so during a block it still names the one before.
    Block::Kind previous = Block::PAGEBREAK;
    std::string error;

    // Null means not found or not a readable PNG, and each caller decides whether that is an
    // error. The pointer is shared by the cache and the operations that draw the picture.
    std::shared_ptr<cairo_surface_t> image(const std::string& name) {
        auto it = images.find(name);
        if (it != images.end()) return it->second;
        const std::string path = findFile(folders, name);
        std::shared_ptr<cairo_surface_t> s;
        if (!path.empty()) {
            // cairo returns a surface even on failure, so the status has to be tested, and a
            // failed surface released like any other.
            cairo_surface_t* raw = cairo_image_surface_create_from_png(path.c_str());
            if (cairo_surface_status(raw) == CAIRO_STATUS_SUCCESS)
                s.reset(raw, cairo_surface_destroy);
            else
                cairo_surface_destroy(raw);
        }
        images[name] = s;
        return s;
    }

    void paragraph(const std::string& text, const TextKind& kind, double x, double width, double before,
                   double after) {
        const std::vector<Line> lines = breakLines(parseInline(text), kind, width);
        Flow& f = flow;
        // Asks for two lines, or one if there is no more, so a paragraph does not leave a lone
        // first line at the foot of a page. In BODY with a gap of 6 that is 2 * 13.4 + 6 = 32.8
        // points.
        f.need(std::min<double>(2, double(lines.size())) * kind.leading + before);
        // The gap is dropped at the top of a page, so text there starts level with the margin.
        if (f.y > MARGIN_T + 0.5) f.y += before;
        for (const Line& l : lines) {
            f.need(kind.leading);
            // y moves to the foot of the line first, and the baseline sits a quarter of the pitch
            // above it, 3.35 points in BODY, which leaves room for descenders.
            f.y += kind.leading;
            f.addLine(l, kind, x, f.y - kind.leading * 0.25);
        }
        f.y += after;
    }

    void heading(const Block& b) {
        Flow& f = flow;
        std::string number;
        const TextKind& kind = b.level == 1 ? H1 : b.level == 2 ? H2 : H3;
        if (b.level == 1) {
            ++h1;
            h2 = 0;
            number = std::to_string(h1);
            // Must come before newPage(), which copies the chapter into the page for its running
            // head.
            f.chapter = number + "  " + plainText(parseInline(b.text));
            f.newPage();
        } else if (b.level == 2) {
            // A level 3 heading passes both branches and so has no number; it is not recorded for
            // the contents either.
            ++h2;
            number = std::to_string(h1) + "." + std::to_string(h2);
        }
        const std::string shown = number.empty() ? b.text : number + "   " + b.text;
        const double before = b.level == 1 ? 0 : b.level == 2 ? 14 : 9;
        // A one-line section heading asks for 14 + 16 + 40.2 = 70.2 points, the last being three
        // BODY lines. Since all its own lines are included, the loop below needs no page check.
        const std::vector<Line> lines = breakLines(parseInline(shown), kind, TEXT_W);
        // Keep the heading with at least three lines of what follows.
        f.need(before + double(lines.size()) * kind.leading + 3 * BODY.leading);
        if (f.y > MARGIN_T + 0.5) f.y += before;
        // Taken after the gap and before the first line: links and outline entries lead to this
        // height.
        const double top = f.y;
        for (const Line& l : lines) {
            f.y += kind.leading;
            f.addLine(l, kind, MARGIN_L, f.y - kind.leading * 0.25);
        }
        if (b.level == 1) {
            f.y += 4;
            f.rule(MARGIN_L, f.y, TEXT_W, NOTE_BAR, 1.2);
            f.y += 12;
        } else {
            f.y += b.level == 2 ? 3 : 1;
        }
        // The heading is on the last page, as nothing after need() starts another, so size - 1 is
        // its index among the body pages. Pages in front of the body are added in later.
        if (b.level <= 2)
            headings.push_back(
                {b.level, number, plainText(parseInline(b.text)), int(f.pages.size()) - 1, top});
    }

    void item(const Block& b) {
        // 14 points at depth 0 and 28 at depth 1. Wrapped lines start at x like the first, clear
        // of the marker.
        const double indent = 14 + 14 * b.level;
        const double x = MARGIN_L + indent;
        const std::vector<Line> lines = breakLines(parseInline(b.text), BODY, TEXT_W - indent);
        Flow& f = flow;
        // Items of one list stand closer together than the list does to the block before it.
        const double before = previous == Block::ITEM ? 2 : 5;
        f.need(before + std::min<double>(2, double(lines.size())) * BODY.leading);
        if (f.y > MARGIN_T + 0.5) f.y += before;
        bool first = true;
        for (const Line& l : lines) {
            f.need(BODY.leading);
            f.y += BODY.leading;
            const double base = f.y - BODY.leading * 0.25;
            if (first) {
                // The bullet is three bytes and no digit, so it takes the sans face; numbers take
                // the body font to match the text.
                const Font mf = b.marker.size() > 3 || std::isdigit(static_cast<unsigned char>(b.marker[0]))
                                    ? BODY.plain
                                    : Font{SANS_BOLD, 9};
                const double mw = textWidth(mf, b.marker);
                // Set to end 5 points left of the text, so the dots of "9." and "10." line up. It
                // goes straight to the page's operations, so the log carries the item's text
                // without its marker.
                f.page().ops.push_back(Flow::textOp(x - 5 - mw, base, mf, HEAD_INK, b.marker));
                first = false;
            }
            f.addLine(l, BODY, x, base);
        }
        f.y += 1;
    }

    void note(const Block& b) {
        const double pad = 8;
        const std::vector<Line> lines = breakLines(parseInline(b.text), BODY, TEXT_W - 2 * pad - 4);
        Flow& f = flow;
        f.need(8 + std::min<double>(2, double(lines.size())) * BODY.leading + 2 * pad);
        f.y += 8;
        // The box is painted as one strip per line, which lets a long note run over a page break
        // with its shading intact. The first and last strips are 4.8 points taller for the
        // padding: 18.2 instead of 13.4, or 23 for a note of one line.
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool firstLine = i == 0, lastLine = i + 1 == lines.size();
            const double h = BODY.leading + (firstLine ? pad * 0.6 : 0) + (lastLine ? pad * 0.6 : 0);
            if (h > f.room()) f.newPage();
            // Shade first, then the bar, then the text, because later operations cover earlier
            // ones.
            f.rect(MARGIN_L, f.y, TEXT_W, h, NOTE_FILL);
            f.rect(MARGIN_L, f.y, 2.5, h, NOTE_BAR);
            const double base = f.y + (firstLine ? pad * 0.6 : 0) + BODY.leading * 0.75;
            f.addLine(lines[i], BODY, MARGIN_L + pad + 4, base);
            f.y += h;
        }
        f.y += 6;
    }

    // Breaks its lines itself, since breakLines() would fold the blanks that make up indentation.
    void code(const Block& b) {
        Flow& f = flow;
        std::vector<Line> lines;
        std::istringstream in(b.text);
        for (std::string l; std::getline(in, l);) {
            // Set as it stands: blanks kept, long lines broken at the width.
            Line line;
            double x = 0;
            // One width serves all characters because the face is monospaced. Each character
            // becomes its own piece at a multiple of it, which keeps columns aligned.
            const double cw = textWidth(CODE_TEXT.plain, "M");
            for (size_t k = 0; k < l.size();) {
                size_t n = 1;
                while (k + n < l.size() && (static_cast<unsigned char>(l[k + n]) & 0xC0) == 0x80)
                    ++n;
                // The limit leaves 6 points on either side of the shaded box. The rest of a long
                // line goes on two characters further in, to tell it from a line of its own, and
                // is logged as a separate line.
                if (x + cw > TEXT_W - 12) {
                    lines.push_back(line);
                    line = Line{};
                    x = cw * 2;
                }
                line.pieces.push_back({x, {l.substr(k, n), PLAIN, cw}});
                line.text += l.substr(k, n);
                x += cw;
                k += n;
            }
            // Also stores an empty line, so blank lines inside the code keep their height.
            lines.push_back(line);
        }
        f.need(8 + std::min<double>(3, double(lines.size())) * CODE_TEXT.leading);
        f.y += 6;
        for (size_t i = 0; i < lines.size(); ++i) {
            // As in a note, one strip per line, here with 3 points more above the first line and 4
            // below the last, so the box can go over a page break.
            const double h = CODE_TEXT.leading + (i == 0 ? 3 : 0) + (i + 1 == lines.size() ? 4 : 0);
            if (h > f.room()) f.newPage();
            f.rect(MARGIN_L, f.y, TEXT_W, h, CODE_FILL);
            f.addLine(lines[i], CODE_TEXT, MARGIN_L + 6, f.y + (i == 0 ? 3 : 0) + CODE_TEXT.leading * 0.78);
            f.y += h;
        }
        f.y += 6;
    }

    // Returns false with error set when the picture cannot be loaded, which ends the whole layout.
    bool picture(const Block& b) {
        auto img = image(b.image);
        if (!img) {
            error = "cannot load the picture " + b.image;
            return false;
        }
        Flow& f = flow;
        const double pw = cairo_image_surface_get_width(img.get());
        const double ph = cairo_image_surface_get_height(img.get());
        // For width=60% the picture is 0.6 * 471.276 = 282.8 points wide, and its height follows
        // from the pixel proportions. The pixel size has no other influence.
        double w = TEXT_W * std::clamp(b.widthFraction, 0.1, 1.0);
        double h = w * ph / pw;
        const std::vector<Line> caption =
            b.text.empty() ? std::vector<Line>{} : breakLines(parseInline(b.text), CAPTION, TEXT_W);
        // The lines of the caption and the 4 points between it and the picture.
        const double captionH = double(caption.size()) * CAPTION.leading + 4;
        const double maxH = BOTTOM - MARGIN_T - captionH - 10;
        if (h > maxH) {
            h = maxH;
            w = h * pw / ph;
        }
        // Picture and caption are asked for together, so they are not parted by a page break.
        f.need(8 + h + captionH);
        if (f.y > MARGIN_T + 0.5) f.y += 8;
        Op op{Op::IMAGE};
        op.x = MARGIN_L + (TEXT_W - w) / 2;
        op.y = f.y;
        op.w = w;
        op.h = h;
        op.image = img;
        op.text = b.image;
        f.page().ops.push_back(op);
        f.page().log.push_back("[picture " + b.image + "]");
        f.y += h + 4;
        for (const Line& l : caption) {
            f.y += CAPTION.leading;
            f.addLine(l, CAPTION, MARGIN_L + (TEXT_W - l.width) / 2, f.y - CAPTION.leading * 0.25);
        }
        f.y += 8;
        return true;
    }

    void table(const Block& b) {
        if (b.rows.empty()) return;
        // The longest row sets the number of columns, which need not be the header's.
        size_t cols = 0;
        for (const auto& r : b.rows)
            cols = std::max(cols, r.size());
        const double pad = 4;
        // For each column, the width of its longest word and that of its whole text on one line,
        // both with padding and at least 12 points.
        std::vector<double> minW(cols, 12), maxW(cols, 12);
        for (size_t r = 0; r < b.rows.size(); ++r) {
            const TextKind& kind = r == 0 ? TABLE_HEADER : TABLE;
            for (size_t c = 0; c < b.rows[r].size(); ++c) {
                double longest = 0, total = 0;
                bool any = false;
                // Adds up the words and blanks the way breakLines() places them; otherwise a
                // column given its full width could still wrap.
                for (const Word& w : words(parseInline(b.rows[r][c]), kind)) {
                    longest = std::max(longest, w.width);
                    total += w.width + (any && w.spaceBefore ? textWidth(kind.plain, " ") : 0);
                    any = true;
                }
                // A word counts for at most 150 points, so one long name cannot claim most of the
                // table; if the column stays narrower than the word, splitWide() cuts it.
                minW[c] = std::max(minW[c], std::min(longest, 150.0) + 2 * pad);
                maxW[c] = std::max(maxW[c], total + 2 * pad);
            }
        }
        // Narrow columns keep their whole text on one line when the others can still have their
        // longest words; the rest share what is left.
        double sumMin = 0, sumMax = 0;
        for (size_t c = 0; c < cols; ++c)
            sumMin += minW[c], sumMax += maxW[c];
        // A column counts as narrow when its whole text fits in 0.16 of the width, 75.4 points.
        // With minimums 30, 60, 60 and full widths 70, 400, 300, only the first is narrow; its
        // extra 40 makes 190, which fits, so its minimum rises to 70.
        if (sumMax > TEXT_W) {
            double extra = 0;
            for (size_t c = 0; c < cols; ++c)
                if (maxW[c] <= 0.16 * TEXT_W) extra += maxW[c] - minW[c];
            if (sumMin + extra < TEXT_W) {
                for (size_t c = 0; c < cols; ++c)
                    if (maxW[c] <= 0.16 * TEXT_W) minW[c] = maxW[c];
                sumMin += extra;
            }
        }
        std::vector<double> width(cols);
        // Three cases, each filling the text width exactly: all texts fit and grow in proportion;
        // not even the longest words fit and all shrink; or the space left is shared by how much
        // each column still wants. In the last, minimums 70, 60, 60 against 70, 400, 300 give
        // about 70, 224.9 and 176.4. Its divisor is above 0, as sumMax exceeds TEXT_W and sumMin
        // does not reach it.
        for (size_t c = 0; c < cols; ++c) {
            if (sumMax <= TEXT_W)
                width[c] = maxW[c] + (TEXT_W - sumMax) * maxW[c] / sumMax;
            else if (sumMin >= TEXT_W)
                width[c] = minW[c] * TEXT_W / sumMin;
            else
                width[c] = minW[c] + (TEXT_W - sumMin) * (maxW[c] - minW[c]) / (sumMax - sumMin);
        }
        struct RowLayout {
            std::vector<std::vector<Line>> cells;
            double height = 0;
        };
        // Breaks the cells of a row at the final column widths, so it can be used only after these
        // are set. The tallest cell gives the height, plus 2.5 points above and below.
        auto layoutRow = [&](size_t r) {
            RowLayout rl;
            const TextKind& kind = r == 0 ? TABLE_HEADER : TABLE;
            size_t most = 1;
            for (size_t c = 0; c < cols; ++c) {
                // A row with fewer cells than the table has columns gets empty ones, so drawRow()
                // can index all columns.
                const std::string text = c < b.rows[r].size() ? b.rows[r][c] : "";
                rl.cells.push_back(breakLines(parseInline(text), kind, width[c] - 2 * pad));
                most = std::max(most, rl.cells.back().size());
            }
            rl.height = double(most) * kind.leading + 5;
            return rl;
        };
        const RowLayout header = layoutRow(0);
        Flow& f = flow;
        // Draws a row at y and moves y below it, background first. The row index chooses the look:
        // 0 is the header, and the even rows after it are striped. The index runs on over page
        // breaks, so the stripes do too.
        auto drawRow = [&](const RowLayout& rl, size_t r) {
            const TextKind& kind = r == 0 ? TABLE_HEADER : TABLE;
            if (r == 0)
                f.rect(MARGIN_L, f.y, TEXT_W, rl.height, TABLE_HEAD);
            else if (r % 2 == 0)
                f.rect(MARGIN_L, f.y, TEXT_W, rl.height, TABLE_STRIPE);
            double x = MARGIN_L;
            for (size_t c = 0; c < cols; ++c) {
                double base = f.y + 2.5 + kind.leading * 0.78;
                for (const Line& l : rl.cells[c]) {
                    f.addLine(l, kind, x + pad, base);
                    base += kind.leading;
                }
                x += width[c];
            }
            f.y += rl.height;
            f.rule(MARGIN_L, f.y, TEXT_W, RULE, r == 0 ? 0.8 : 0.35);
        };
        // The gap, the header and three lines of the first row, so a header is not left alone at
        // the foot of a page.
        f.need(10 + header.height + 3 * TABLE.leading);
        if (f.y > MARGIN_T + 0.5) f.y += 8;
        drawRow(header, 0);
        for (size_t r = 1; r < b.rows.size(); ++r) {
            const RowLayout rl = layoutRow(r);
            // A row is moved whole, not split between pages; the header is laid out once and drawn
            // again above it.
            if (rl.height > f.room()) {
                f.newPage();
                drawRow(header, 0);
            }
            drawRow(rl, r);
        }
        f.y += 8;
    }

    // Lays the blocks out in document order on flow. Only a picture can fail, and the reason is
    // then in error.
    bool run(const Document& doc) {
        for (const Block& b : doc.blocks) {
            switch (b.kind) {
            case Block::HEADING:
                heading(b);
                break;
            case Block::PARAGRAPH:
                paragraph(b.text, BODY, MARGIN_L, TEXT_W, previous == Block::HEADING ? 2 : 6, 0);
                break;
            case Block::ITEM:
                item(b);
                break;
            case Block::TABLE_BLOCK:
                table(b);
                break;
            case Block::IMAGE_BLOCK:
                if (!picture(b)) return false;
                break;
            case Block::NOTE:
                note(b);
                break;
            case Block::CODE_BLOCK:
                code(b);
                break;
            case Block::PAGEBREAK:
                flow.newPage();
                break;
            }
            previous = b.kind;
        }
        return true;
    }
};

// --- Cover and contents ----------------------------------------------------------------------------
void coverPage(Page& page, const Document& doc, Layout& layout) {
    // drawPage() leaves such a page without number and running head, though it still counts as
    // page 1.
    page.numbered = false;
    double y = 170;
    // Holds y by reference, so moving y between the calls moves the next text.
    auto centred = [&](const std::string& text, Font f, Color c) {
        const double w = textWidth(f, text);
        page.ops.push_back(Flow::textOp((PAGE_W - w) / 2, y, f, c, text));
        page.log.push_back(text);
    };
    centred(doc.title, {SANS_BOLD, 40}, HEAD_INK);
    y += 30;
    centred(doc.subtitle, {SANS, 15}, GREY);
    if (!doc.cover.empty()) {
        // Unlike a picture in the text, a cover picture that cannot be loaded is no error: the
        // cover is made without it.
        if (auto img = layout.image(doc.cover)) {
            const double pw = cairo_image_surface_get_width(img.get());
            const double ph = cairo_image_surface_get_height(img.get());
            const double w = PAGE_W - 2 * 48;
            Op op{Op::IMAGE};
            op.x = 48;
            op.y = y + 50;
            op.w = w;
            op.h = w * ph / pw;
            op.image = img;
            page.ops.push_back(op);
            page.log.push_back("[picture " + doc.cover + "]");
        }
    }
}

// The contents pages; link targets are body page indices.
std::vector<Page> contentsPages(const std::vector<Heading>& headings, int firstBodyNumber) {
    // A flow of its own, so the contents have their own pages and running head and leave the
    // body's position alone.
    Flow f;
    f.chapter = "Contents";
    f.newPage();
    f.y += H1.leading;
    f.addLine(breakLines(parseInline("Contents"), H1, TEXT_W)[0], H1, MARGIN_L, f.y - 6);
    f.y += 4;
    f.rule(MARGIN_L, f.y, TEXT_W, NOTE_BAR, 1.2);
    f.y += 10;
    const double numberW = 28;
    // An entry is a single line, as titles are not wrapped here. The number of pages therefore
    // follows from the headings alone, and main() may call this with a dummy number just to count
    // them.
    for (const Heading& h : headings) {
        const TextKind& kind = h.level == 1 ? CONTENTS_1 : CONTENTS_2;
        const double indent = h.level == 1 ? 0 : 26;
        const double before = h.level == 1 ? 5 : 0;
        if (kind.leading + before > f.room()) f.newPage();
        f.y += before + kind.leading;
        const double base = f.y - kind.leading * 0.28;
        // Turns an index into a printed number: with a cover and two contents pages
        // firstBodyNumber is 4, so a heading on body page 0 shows 4.
        const std::string pageText = std::to_string(h.page + firstBodyNumber);
        f.page().ops.push_back(Flow::textOp(MARGIN_L + indent, base, kind.plain, kind.color, h.number));
        const double tx = MARGIN_L + indent + (h.level == 1 ? 20 : 30);
        const double titleW = textWidth(kind.plain, h.title);
        f.page().ops.push_back(Flow::textOp(tx, base, kind.plain, kind.color, h.title));
        const double pw = textWidth(kind.plain, pageText);
        f.page().ops.push_back(Flow::textOp(MARGIN_L + TEXT_W - pw, base, kind.plain, kind.color, pageText));
        // Dotted leader between title and number.
        const Font dot{SANS, 8};
        const double dw = textWidth(dot, ". ");
        std::string dots;
        // The dots stop 28 points before the right edge, which leaves the page number its room. A
        // title that reaches that far gets no dots.
        const double from = tx + titleW + 6, to = MARGIN_L + TEXT_W - numberW;
        for (double x = from; x + dw < to; x += dw)
            dots += ". ";
        if (!dots.empty()) f.page().ops.push_back(Flow::textOp(from, base, dot, RULE, dots));
        // The parts of the entry were added directly as operations, so it is logged here as one
        // line, without the dots.
        f.page().log.push_back(h.number + " " + h.title + " " + pageText);
        // The whole line is the link's area, not just the words.
        Op link{Op::LINK};
        link.x = MARGIN_L;
        link.y = f.y - kind.leading;
        link.w = TEXT_W;
        link.h = kind.leading;
        link.targetPage = h.page;
        link.targetY = h.y;
        f.page().ops.push_back(link);
    }
    return f.pages;
}

// --- Drawing ---------------------------------------------------------------------------------------
void drawText(cairo_t* cr, const Op& op) {
    // Sets font, size and colour each time, since measuring and earlier operations share the
    // context and leave their own behind.
    cairo_set_font_face(cr, faces[op.font.face]);
    cairo_set_font_size(cr, op.font.size);
    cairo_set_source_rgb(cr, op.color.r, op.color.g, op.color.b);
    cairo_move_to(cr, op.x, op.y);
    cairo_show_text(cr, op.text.c_str());
}

// number is the page's place in the finished PDF. bodyOffset, the count of pages in front of the
// body, turns the body indices kept in links into PDF pages.
void drawPage(cairo_t* cr, const Page& page, int number, int bodyOffset) {
    for (const Op& op : page.ops) {
        switch (op.kind) {
        case Op::TEXT:
            drawText(cr, op);
            break;
        case Op::RECT:
            cairo_set_source_rgb(cr, op.color.r, op.color.g, op.color.b);
            cairo_rectangle(cr, op.x, op.y, op.w, op.h);
            cairo_fill(cr);
            break;
        case Op::RULE_LINE:
            cairo_set_source_rgb(cr, op.color.r, op.color.g, op.color.b);
            cairo_set_line_width(cr, op.h);
            cairo_move_to(cr, op.x, op.y);
            cairo_line_to(cr, op.x + op.w, op.y);
            cairo_stroke(cr);
            break;
        case Op::IMAGE: {
            // Moving and scaling are undone by the restore; without it all that follows on the
            // page would be shifted and scaled too.
            cairo_save(cr);
            const double pw = cairo_image_surface_get_width(op.image.get());
            cairo_translate(cr, op.x, op.y);
            // One factor for both directions is enough, because op.h was worked out from the same
            // proportions.
            cairo_scale(cr, op.w / pw, op.w / pw);
            cairo_set_source_surface(cr, op.image.get(), 0, 0);
            // The filter belongs to the pattern that cairo_set_source_surface has just made, so it
            // has to be set after that call.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            // A hairline frame keeps the dark pictures apart from the page.
            cairo_set_source_rgb(cr, RULE.r, RULE.g, RULE.b);
            cairo_set_line_width(cr, 0.4);
            cairo_rectangle(cr, op.x, op.y, op.w, op.h);
            cairo_stroke(cr);
            break;
        }
        case Op::LINK: {
            char attributes[160];
            // cairo counts pages from 1: body index 0 behind a cover and two contents pages is 0 +
            // 3 + 1 = 4. The view opens 6 points above the heading, but not above the page's edge.
            // As the rectangle is given, nothing needs to be drawn between begin and end.
            std::snprintf(attributes, sizeof attributes, "rect=[%.2f %.2f %.2f %.2f] page=%d pos=[%.2f %.2f]",
                          op.x, op.y, op.w, op.h, op.targetPage + bodyOffset + 1, MARGIN_L,
                          std::max(0.0, op.targetY - 6));
            cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes);
            cairo_tag_end(cr, CAIRO_TAG_LINK);
            break;
        }
        }
    }
    if (!page.numbered) return;
    const Font small{SANS, 7.6};
    const std::string n = std::to_string(number);
    Op foot = Flow::textOp((PAGE_W - textWidth(small, n)) / 2, PAGE_H - 34, small, GREY, n);
    drawText(cr, foot);
    // Body pages before the first chapter have a number but no running head.
    if (!page.chapter.empty()) {
        drawText(cr, Flow::textOp(MARGIN_L, 40, small, GREY, page.chapter));
        const std::string right = "Merivox User\xE2\x80\x99s Manual";
        drawText(cr, Flow::textOp(MARGIN_L + TEXT_W - textWidth(small, right), 40, small, GREY, right));
        cairo_set_source_rgb(cr, RULE.r, RULE.g, RULE.b);
        cairo_set_line_width(cr, 0.4);
        cairo_move_to(cr, MARGIN_L, 45);
        cairo_line_to(cr, MARGIN_L + TEXT_W, 45);
        cairo_stroke(cr);
    }
}

// Empty entries are skipped, so "a::b" gives a and b.
std::vector<std::string> splitFolders(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string p; std::getline(in, p, ':');)
        if (!p.empty()) out.push_back(p);
    return out;
}

} // namespace

// Order matters throughout: fonts, then parsing, then the context for measuring, then layout, and
// drawing last, because the contents and links need the finished body. Returns 2 for wrong usage
// and 1 for any other failure, with OUTPUT left as it was.
int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: merivox_manual_pdf OUTPUT.pdf TEXT.txt FONT_FOLDER SEARCH_FOLDERS SOURCE.md ...\n",
                   stderr);
        return 2;
    }
    const std::string output = argv[1], textOut = argv[2];
    if (!loadFonts(argv[3])) return 1;

    Layout layout;
    layout.folders = splitFolders(argv[4]);
    Document doc;
    std::string error;
    for (int i = 5; i < argc; ++i) {
        std::vector<std::string> folders = layout.folders;
        // The source's own folder comes first, and the list is carried on to the next source. For
        // a/x.md and b/y.md with the search folder s it ends as b, a, s. Pictures are loaded after
        // all parsing, so layout looks for them in that final list. A source named without a
        // folder adds "", which means the current one.
        folders.insert(folders.begin(), fs::path(argv[i]).parent_path().string());
        if (!parseFile(argv[i], folders, doc, 0, error)) {
            std::fprintf(stderr, "merivox_manual_pdf: %s\n", error.c_str());
            return 1;
        }
        layout.folders = folders;
    }

    // In the same folder as OUTPUT, so the final rename stays within one file system.
    const std::string temporary = output + ".part";
    // cairo reports a file it cannot open through the surface's status; calls on such a surface do
    // nothing, and the test after finishing catches it.
    cairo_surface_t* surface = cairo_pdf_surface_create(temporary.c_str(), PAGE_W, PAGE_H);
    cairo_t* cr = cairo_create(surface);
    // Needed before run(), which measures text from the first block on. Using the PDF's own
    // context makes the measured widths those of the drawn text.
    measureContext = cr;

    bool ok = layout.run(doc);
    if (!ok) std::fprintf(stderr, "merivox_manual_pdf: %s\n", layout.error.c_str());

    std::vector<Page> pages;
    if (ok) {
        Page cover;
        coverPage(cover, doc, layout);
        // The contents' length does not depend on the numbers in it: lay it out once to count it.
        const int contentsCount = int(contentsPages(layout.headings, 0).size());
        // With two contents pages the body starts on page 4.
        const int firstBody = 2 + contentsCount; // the cover is page 1
        pages.push_back(cover);
        for (Page& p : contentsPages(layout.headings, firstBody))
            pages.push_back(p);
        // One less than firstBody, as it counts the pages in front of the body and is added to
        // indices from 0.
        const int bodyOffset = int(pages.size());
        for (Page& p : layout.flow.pages)
            pages.push_back(p);

        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Merivox User\xE2\x80\x99s Manual");
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, doc.subtitle.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "merivox_manual_pdf");

        std::ofstream text(textOut);
        // The outline entry of the current chapter, under which its sections hang. A section
        // before any chapter goes to the root.
        int parent = CAIRO_PDF_OUTLINE_ROOT;
        for (const Heading& h : layout.headings) {
            char target[64];
            // The same page and height as the contents links use, so both lead to the same place.
            std::snprintf(target, sizeof target, "page=%d pos=[%.2f %.2f]", h.page + bodyOffset + 1, MARGIN_L,
                          std::max(0.0, h.y - 6));
            const std::string title = h.number + " " + h.title;
            // Flags of 0 leave out CAIRO_PDF_OUTLINE_FLAG_OPEN, so chapters start closed in the
            // reader's side bar.
            const int id =
                cairo_pdf_surface_add_outline(surface, h.level == 1 ? CAIRO_PDF_OUTLINE_ROOT : parent,
                                              title.c_str(), target, cairo_pdf_outline_flags_t(0));
            if (h.level == 1) parent = id;
        }
        // The drawing and the text file go page by page together, so "=== page N" is the number of
        // the PDF page and, but for the cover, the one printed on it.
        for (size_t i = 0; i < pages.size(); ++i) {
            drawPage(cr, pages[i], int(i) + 1, bodyOffset);
            cairo_show_page(cr);
            text << "=== page " << i + 1 << "\n";
            for (const std::string& l : pages[i].log)
                text << l << "\n";
        }
        // A text file that could not be opened or written counts as a failure, and the finished
        // PDF is then thrown away too.
        ok = bool(text);
        if (!ok) std::fprintf(stderr, "merivox_manual_pdf: cannot write %s\n", textOut.c_str());
    }
    pages.clear();
    layout.images.clear();
    // The status must be read after cairo_surface_finish, which writes the end of the file and can
    // still fail, and before the surface is destroyed.
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "merivox_manual_pdf: %s\n", cairo_status_to_string(status));
        ok = false;
    }
    std::error_code ec;
    // The rename replaces an existing OUTPUT only now that the PDF is complete.
    if (ok) fs::rename(temporary, output, ec);
    if (!ok || ec) {
        // Reached on a failed layout, write or rename. The error code is used again only to keep
        // remove from throwing; its result does not matter, as the run has failed already.
        fs::remove(temporary, ec);
        return 1;
    }
    return 0;
}
