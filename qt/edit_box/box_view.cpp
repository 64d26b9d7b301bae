/*
 * Lays out the document's lines for display and maps between byte positions, character indexes,
 * wrapped rows and points. A line longer than kPieceBytes is cut into pieces whose starts are
 * found once and kept in pieceStarts_. Each piece is decoded and laid out on demand by Shown and
 * cached in shown_ by (line, piece); byteOf links each character index to its byte offset. Rows
 * are walked as Place values ordered by line, piece and row. Every change of text, font, size or
 * composition drops the affected layouts and sets topToCheck_, so Top() clamps top_ again before
 * its next use.
 */
#include "qt/edit_box/box_view.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cstring>

#include "text/gbk_codec.h"

namespace {

// Layouts kept at most; more are dropped at the next paint.
constexpr std::size_t kShownPiecesKept = 2000;
// A line longer than this is laid out in pieces of about this many bytes (a few hundred rows at most).
constexpr std::size_t kPieceBytes = 4096;
// A piece ends after the last blank in its last quarter, where there is one.
constexpr std::size_t kBlankSearch = kPieceBytes / 4;

}  // namespace

// ---- what the view depends on ----------------------------------------------------------------------

void BoxView::TextChanged(std::size_t firstChangedLine) {
  // BoxText::Replace leaves lines before firstChangedLine untouched, but every later line may have
  // moved or been renumbered, so everything from there on is dropped.
  ForgetFrom(firstChangedLine);
  topToCheck_ = true;
}

void BoxView::SetFont(const QFont& font) {
  font_ = font;
  // Piece starts depend only on the bytes, so they survive a font change; every layout's rows do
  // not.
  shown_.clear();
  topToCheck_ = true;
}

void BoxView::SetSize(qreal width, qreal height) {
  // The layout width leaves kMargin on both sides and is at least 1; only a width change drops
  // layouts, while a height change only needs the top checked.
  const qreal layoutWidth = std::max<qreal>(1, width - 2 * kMargin);
  if (layoutWidth != width_) shown_.clear();
  width_ = layoutWidth;
  height_ = height;
  topToCheck_ = true;
}

void BoxView::SetComposition(std::size_t position, const QString& text, int cursor,
                             const QList<QTextLayout::FormatRange>& formats) {
  const BoxText& lines = document_.text();
  // The preedit is built into the piece's layout by Shown, so the piece at the old place is
  // dropped before the change and the piece at the new place after it.
  auto forget = [&] {
    const std::size_t line = lines.LineOf(compositionAt_);
    shown_.erase({line, PieceOf(line, compositionAt_)});
  };
  if (!composition_.isEmpty()) forget();
  composition_ = text;
  compositionAt_ = position;
  compositionCursor_ = cursor;
  compositionFormats_ = formats;
  if (!composition_.isEmpty()) forget();
  // The composition's piece may have more or fewer rows now.
  topToCheck_ = true;
}

void BoxView::Trim() {
  // The whole cache is dropped rather than the oldest entries; pieces in view are laid out again
  // on demand.
  if (shown_.size() > kShownPiecesKept) shown_.clear();
}

void BoxView::ForgetFrom(std::size_t line) {
  // Keys order by line then piece, so {line, 0} is the first key of `line`.
  shown_.erase(shown_.lower_bound({line, 0}), shown_.end());
  pieceStarts_.erase(pieceStarts_.lower_bound(line), pieceStarts_.end());
}

// ---- pieces ----------------------------------------------------------------------------------------

// One walk through the line, from one piece's start to the next: each step scans a piece's bytes once.
const std::vector<std::size_t>& BoxView::PieceStarts(std::size_t line) const {
  // operator[] creates an empty entry on first use; a computed entry always holds at least the
  // start 0.
  std::vector<std::size_t>& starts = pieceStarts_[line];
  if (!starts.empty()) return starts;
  const BoxText& lines = document_.text();
  const std::size_t lineStart = lines.LineStart(line);
  const std::size_t lineEnd = lines.LineEnd(line);
  const char* bytes = document_.bytes().data();
  starts.push_back(0);
  // Only a remainder longer than kPieceBytes is cut. For a 10000-byte line with no blanks, the
  // starts are {0, 4096, 8192} and the last piece has 1808 bytes.
  for (std::size_t start = lineStart; lineEnd - start > kPieceBytes;) {
    std::size_t end = document_.CaretPlaceFrom(start, start + kPieceBytes);
    // A blank never ends a pair, so a character begins after it.
    const std::size_t from = end - kBlankSearch;
    // Looks back over at most kBlankSearch bytes; a space at start+4000 makes the piece end at
    // start+4001, just after it.
    for (std::size_t at = end; at > from; --at) {
      if (bytes[at - 1] == ' ') {
        end = at;
        break;
      }
    }
    // No piece may start at or after the line's end.
    if (end >= lineEnd) break;
    starts.push_back(end - lineStart);
    start = end;
  }
  return starts;
}

std::size_t BoxView::PieceCount(std::size_t line) const {
  const BoxText& lines = document_.text();
  // Short lines never touch pieceStarts_, so that map holds long lines only.
  if (lines.LineEnd(line) - lines.LineStart(line) <= kPieceBytes) return 1;
  return PieceStarts(line).size();
}

std::size_t BoxView::PieceOf(std::size_t line, std::size_t position) const {
  if (PieceCount(line) == 1) return 0;
  const std::vector<std::size_t>& starts = PieceStarts(line);
  const std::size_t offset = position - document_.text().LineStart(line);
  // The last start at or before the offset wins, so a piece's end belongs to the next piece: with
  // starts {0, 4096, 8192}, offset 4096 gives piece 1.
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
}

const BoxView::ShownPiece& BoxView::Shown(std::size_t line, std::size_t piece) const {
  // operator[] inserts an empty pointer on a miss, and it is filled below.
  std::unique_ptr<ShownPiece>& kept = shown_[{line, piece}];
  if (kept) return *kept;
  kept = std::make_unique<ShownPiece>();
  const BoxText& lines = document_.text();
  const std::size_t lineStart = lines.LineStart(line);
  std::size_t start = lineStart;
  std::size_t end = lines.LineEnd(line);
  if (PieceCount(line) > 1) {
    const std::vector<std::size_t>& starts = PieceStarts(line);
    start = lineStart + starts[piece];
    // The last piece runs to the line's end.
    if (piece + 1 < starts.size()) end = lineStart + starts[piece + 1];
  }
  kept->start = start - lineStart;
  const std::u16string characters = DecodeGbk(std::string_view(document_.bytes()).substr(start, end - start));
  // The codec makes one character of a GBK pair and of every other byte.
  kept->byteOf.reserve(characters.size() + 1);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    kept->byteOf.push_back(offset);
    // Walks the bytes alongside the decoded characters. For "a", a GBK pair and "b", byteOf
    // becomes {0, 1, 3, 4}; a pair cut by the piece end counts as one byte.
    offset += document_.IsPairAt(start + offset) && start + offset + 1 < end ? 2 : 1;
  }
  kept->byteOf.push_back(offset);

  QTextLayout& layout = kept->layout;
  layout.setText(QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size())));
  layout.setFont(font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  // Both checks are needed to tie the composition to exactly the piece that PieceOf gives for its
  // position.
  if (!composition_.isEmpty() && compositionAt_ >= start && compositionAt_ <= end &&
      lines.LineOf(compositionAt_) == line && PieceOf(line, compositionAt_) == piece) {
    const int at = IndexIn(*kept, line, compositionAt_);
    layout.setPreeditArea(at, composition_);
    QList<QTextLayout::FormatRange> formats = compositionFormats_;
    // Shifts the formats from composition-relative to layout-relative indexes.
    for (QTextLayout::FormatRange& range : formats) range.start += at;
    layout.setFormats(formats);
  }
  layout.beginLayout();
  qreal y = 0;
  // Rows are stacked from y 0, so every row's y is relative to the piece's top.
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width_);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout.endLayout();
  return *kept;
}

const BoxView::ShownPiece& BoxView::ShownAt(std::size_t position) const {
  const std::size_t line = document_.text().LineOf(position);
  return Shown(line, PieceOf(line, position));
}

int BoxView::IndexIn(const ShownPiece& shown, std::size_t line, std::size_t position) const {
  const std::size_t start = document_.text().LineStart(line) + shown.start;
  // A position before the piece maps to index 0. lower_bound takes the first character at or after
  // the byte, so the second byte of a pair maps to the next character.
  const std::size_t offset = position > start ? position - start : 0;
  return static_cast<int>(std::lower_bound(shown.byteOf.begin(), shown.byteOf.end(), offset) -
                          shown.byteOf.begin());
}

std::size_t BoxView::PositionAt(std::size_t line, std::size_t piece, int index) const {
  const ShownPiece& shown = Shown(line, piece);
  // The clamp keeps the index between 0 and the character count, so the result is always a
  // character start or the piece's end.
  index = std::clamp(index, 0, static_cast<int>(shown.byteOf.size()) - 1);
  return document_.text().LineStart(line) + shown.start + shown.byteOf[static_cast<std::size_t>(index)];
}

// ---- rows ------------------------------------------------------------------------------------------

BoxView::Place BoxView::PlaceOf(std::size_t position) const {
  const std::size_t line = document_.text().LineOf(position);
  const std::size_t piece = PieceOf(line, position);
  const ShownPiece& shown = Shown(line, piece);
  const QTextLine row = shown.layout.lineForTextPosition(IndexIn(shown, line, position));
  return {line, piece, row.isValid() ? row.lineNumber() : 0};
}

QTextLine BoxView::Row(Place place) const {
  return Shown(place.line, place.piece).layout.lineAt(place.row);
}

bool BoxView::Next(Place& place) const {
  // Tries the next row, then the next piece, then the next line; at the text's last row the
  // function answers false and leaves `place` as it was.
  if (place.row + 1 < Shown(place.line, place.piece).layout.lineCount()) {
    ++place.row;
    return true;
  }
  if (place.piece + 1 < PieceCount(place.line)) {
    place = {place.line, place.piece + 1, 0};
    return true;
  }
  if (place.line + 1 >= document_.text().LineCount()) return false;
  place = {place.line + 1, 0, 0};
  return true;
}

bool BoxView::Previous(Place& place) const {
  if (place.row > 0) {
    --place.row;
    return true;
  }
  if (place.piece > 0) {
    place.piece -= 1;
  } else if (place.line > 0) {
    place.line -= 1;
    place.piece = PieceCount(place.line) - 1;
  } else {
    return false;
  }
  // Stepping back into a piece lands on that piece's last row.
  place.row = Shown(place.line, place.piece).layout.lineCount() - 1;
  return true;
}

BoxView::Place BoxView::Moved(Place place, int rows) const {
  // Each loop stops when no row is left, so Moved stops at the first or last row.
  for (; rows > 0 && Next(place); --rows) {
  }
  for (; rows < 0 && Previous(place); ++rows) {
  }
  return place;
}

BoxView::Place BoxView::LastPlace() const {
  const std::size_t line = document_.text().LineCount() - 1;
  const std::size_t piece = PieceCount(line) - 1;
  return {line, piece, Shown(line, piece).layout.lineCount() - 1};
}

BoxView::Place BoxView::TopFor(Place bottom) const {
  // Starting from the bottom row, rows above are added while they fit whole. With height 100 and
  // rows of 20, room starts at 76 and three rows above fit (16 left), so four rows are shown.
  qreal room = height_ - kMargin - Row(bottom).height();
  Place top = bottom;
  for (Place above = top; Previous(above);) {
    room -= Row(above).height();
    if (room < 0) break;
    top = above;
  }
  return top;
}

// The same line, piece and row where they still exist; else the last of them that does.
BoxView::Place BoxView::Existing(Place place) const {
  // Clamped in this order because the piece count depends on the clamped line and the row count on
  // the clamped piece.
  place.line = std::min(place.line, document_.text().LineCount() - 1);
  place.piece = std::min(place.piece, PieceCount(place.line) - 1);
  place.row = std::clamp(place.row, 0, Shown(place.line, place.piece).layout.lineCount() - 1);
  return place;
}

void BoxView::CheckTop() const {
  if (!topToCheck_) return;
  topToCheck_ = false;
  // Places compare by line, piece and row, so the minimum with LastTop keeps rows below the top to
  // fill the view.
  top_ = std::min(Existing(top_), LastTop());
}

BoxView::Place BoxView::Top() const {
  CheckTop();
  return top_;
}

bool BoxView::ScrollTo(Place top) {
  const Place before = Top();
  top_ = std::min(Existing(top), LastTop());
  return top_ != before;
}

bool BoxView::Reveal(std::size_t position) {
  const Place target = PlaceOf(position);
  const Place top = Top();
  // A target above the view becomes the new top row.
  if (target < top) return ScrollTo(target);
  qreal y = kMargin;
  // Adds row heights down from the top; if the target row ends within the height, it is already
  // whole in view.
  for (Place place = top;;) {
    y += Row(place).height();
    if (y > height_) break;
    if (place == target) return false;
    if (!Next(place)) break;
  }
  return ScrollTo(TopFor(target));
}

qreal BoxView::RowSpacing() const {
  // At least 1, so RowsInView never divides by zero.
  return std::max<qreal>(1, QFontMetricsF(font_).lineSpacing());
}

int BoxView::RowsInView() const {
  return std::max(1, static_cast<int>((height_ - kMargin) / RowSpacing()));
}

// ---- points ----------------------------------------------------------------------------------------

std::size_t BoxView::PositionAtPoint(QPointF point) const {
  // A point below every row shown answers the end of the text.
  std::size_t found = document_.size();
  bool done = false;
  ForEachPieceInView([&](std::size_t line, std::size_t piece, const ShownPiece& shown, QPointF origin) {
    if (done) return;
    const QTextLayout& layout = shown.layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine row = layout.lineAt(i);
      const qreal rowTop = origin.y() + row.y();
      // Rows of the top piece above the view, and a click in the margin takes the top row.
      if (rowTop + row.height() <= kMargin) continue;
      // The first row whose bottom lies below the point takes it, and xToCursor picks the
      // character.
      if (point.y() < rowTop + row.height()) {
        found = PositionAt(line, piece, row.xToCursor(point.x() - origin.x()));
        done = true;
        return;
      }
    }
  });
  return found;
}

QRectF BoxView::CaretRect(std::size_t position) const {
  QRectF rect;
  const std::size_t caretLine = document_.text().LineOf(position);
  const std::size_t caretPiece = PieceOf(caretLine, position);
  ForEachPieceInView([&](std::size_t line, std::size_t piece, const ShownPiece& shown, QPointF origin) {
    if (line != caretLine || piece != caretPiece) return;
    int index = IndexIn(shown, line, position);
    // The composition's cursor counts within the preedit, which starts at the caret's index.
    if (!composition_.isEmpty() && position == compositionAt_) index += compositionCursor_;
    const QTextLine row = shown.layout.lineForTextPosition(index);
    // `rect` stays empty when the caret's piece is not in view.
    if (!row.isValid()) return;
    rect = QRectF(origin.x() + row.cursorToX(index), origin.y() + row.y(), 1, row.height());
  });
  return rect;
}

// ---- steps of the caret ----------------------------------------------------------------------------

std::size_t BoxView::CharacterStep(std::size_t position, int direction, QTextLayout::CursorMode mode) const {
  const BoxText& lines = document_.text();
  const std::size_t line = lines.LineOf(position);
  const std::size_t piece = PieceOf(line, position);
  const ShownPiece& shown = Shown(line, piece);
  const int index = IndexIn(shown, line, position);
  if (direction < 0) {
    // Back within the piece through the layout; from a piece's start into the previous piece's
    // last cursor place; from a line's start to the previous line's end, so a line break is one
    // step.
    if (index > 0) return PositionAt(line, piece, shown.layout.previousCursorPosition(index, mode));
    if (piece > 0) {
      const QTextLayout& before = Shown(line, piece - 1).layout;
      return PositionAt(line, piece - 1, before.previousCursorPosition(static_cast<int>(before.text().size()), mode));
    }
    return line == 0 ? position : lines.LineEnd(line - 1);
  }
  // At a line's end, the step goes to the next line's start; at the end of the last line the
  // position stays.
  if (position >= lines.LineEnd(line)) return line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : position;
  return PositionAt(line, piece, shown.layout.nextCursorPosition(index, mode));
}

// Up and down go by rows and aim at the same x, also over a run of short rows.
std::size_t BoxView::RowStep(std::size_t position, int rows, qreal& x) const {
  const Place from = PlaceOf(position);
  // `x` is taken from the caret once and handed back, so repeated steps keep aiming at the same
  // column.
  if (x < 0) x = Row(from).cursorToX(IndexIn(Shown(from.line, from.piece), from.line, position));
  const Place to = Moved(from, rows);
  // When no row exists to move to, the step goes to the text's start or end.
  if (to == from) return rows < 0 ? 0 : document_.size();
  return PositionAt(to.line, to.piece, Row(to).xToCursor(x));
}

std::size_t BoxView::RowEdge(std::size_t position, bool end) const {
  const Place place = PlaceOf(position);
  const QTextLine row = Row(place);
  // The row's end is one past its last character.
  return PositionAt(place.line, place.piece, end ? row.textStart() + row.textLength() : row.textStart());
}
