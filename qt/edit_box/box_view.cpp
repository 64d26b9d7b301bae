#include "qt/edit_box/box_view.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>

#include "text/gbk_codec.h"

namespace {

// Lines laid out and kept at most; more are dropped at the next paint.
constexpr std::size_t kShownLinesKept = 2000;

// How many bytes of GBK a decoded character stood for: one for a byte below 0x80 and for a byte that
// did not decode, otherwise the length of its code.
std::size_t ByteLengthOf(char16_t character) {
  if (character < 0x80) return 1;
  if (character >= kByteCharacterBase && character < kByteCharacterBase + 256) return 1;
  return EncodeGbk(std::u16string_view(&character, 1)).size();
}

}  // namespace

// ---- what the view depends on ----------------------------------------------------------------------

void BoxView::TextChanged(std::size_t firstChangedLine) {
  ForgetFrom(firstChangedLine);
  topToCheck_ = true;
}

void BoxView::SetFont(const QFont& font) {
  font_ = font;
  shown_.clear();
  topToCheck_ = true;
}

void BoxView::SetSize(qreal width, qreal height) {
  const qreal layoutWidth = std::max<qreal>(1, width - 2 * kMargin);
  if (layoutWidth != width_) shown_.clear();
  width_ = layoutWidth;
  height_ = height;
  topToCheck_ = true;
}

void BoxView::SetComposition(std::size_t position, const QString& text, int cursor,
                             const QList<QTextLayout::FormatRange>& formats) {
  const BoxText& lines = document_.text();
  if (!composition_.isEmpty()) shown_.erase(lines.LineOf(compositionAt_));
  composition_ = text;
  compositionAt_ = position;
  compositionCursor_ = cursor;
  compositionFormats_ = formats;
  if (!composition_.isEmpty()) shown_.erase(lines.LineOf(compositionAt_));
  // The composition's line may have more or fewer rows now.
  topToCheck_ = true;
}

void BoxView::Trim() {
  if (shown_.size() > kShownLinesKept) shown_.clear();
}

void BoxView::ForgetFrom(std::size_t line) {
  shown_.erase(shown_.lower_bound(line), shown_.end());
}

// ---- lines as shown --------------------------------------------------------------------------------

const BoxView::ShownLine& BoxView::Shown(std::size_t line) const {
  std::unique_ptr<ShownLine>& kept = shown_[line];
  if (kept) return *kept;
  kept = std::make_unique<ShownLine>();
  const std::u16string characters = DecodeGbk(document_.text().Line(line));
  kept->byteOf.reserve(characters.size() + 1);
  std::size_t offset = 0;
  for (char16_t character : characters) {
    kept->byteOf.push_back(offset);
    offset += ByteLengthOf(character);
  }
  kept->byteOf.push_back(offset);

  QTextLayout& layout = kept->layout;
  layout.setText(QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size())));
  layout.setFont(font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  if (!composition_.isEmpty() && line == document_.text().LineOf(compositionAt_)) {
    const int at = IndexIn(*kept, line, compositionAt_);
    layout.setPreeditArea(at, composition_);
    QList<QTextLayout::FormatRange> formats = compositionFormats_;
    for (QTextLayout::FormatRange& range : formats) range.start += at;
    layout.setFormats(formats);
  }
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width_);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout.endLayout();
  return *kept;
}

int BoxView::IndexIn(const ShownLine& shown, std::size_t line, std::size_t position) const {
  const std::size_t start = document_.text().LineStart(line);
  const std::size_t offset = position > start ? position - start : 0;
  return static_cast<int>(std::lower_bound(shown.byteOf.begin(), shown.byteOf.end(), offset) -
                          shown.byteOf.begin());
}

std::size_t BoxView::PositionAt(std::size_t line, int index) const {
  const ShownLine& shown = Shown(line);
  index = std::clamp(index, 0, static_cast<int>(shown.byteOf.size()) - 1);
  return document_.text().LineStart(line) + shown.byteOf[static_cast<std::size_t>(index)];
}

// ---- rows ------------------------------------------------------------------------------------------

BoxView::Place BoxView::PlaceOf(std::size_t position) const {
  const std::size_t line = document_.text().LineOf(position);
  const ShownLine& shown = Shown(line);
  const QTextLine row = shown.layout.lineForTextPosition(IndexIn(shown, line, position));
  return {line, row.isValid() ? row.lineNumber() : 0};
}

qreal BoxView::RowHeight(Place place) const {
  return Shown(place.line).layout.lineAt(place.row).height();
}

bool BoxView::Next(Place& place) const {
  if (place.row + 1 < Shown(place.line).layout.lineCount()) {
    ++place.row;
    return true;
  }
  if (place.line + 1 >= document_.text().LineCount()) return false;
  place = {place.line + 1, 0};
  return true;
}

bool BoxView::Previous(Place& place) const {
  if (place.row > 0) {
    --place.row;
    return true;
  }
  if (place.line == 0) return false;
  place.line -= 1;
  place.row = Shown(place.line).layout.lineCount() - 1;
  return true;
}

BoxView::Place BoxView::Moved(Place place, int rows) const {
  for (; rows > 0 && Next(place); --rows) {
  }
  for (; rows < 0 && Previous(place); ++rows) {
  }
  return place;
}

BoxView::Place BoxView::LastPlace() const {
  const std::size_t line = document_.text().LineCount() - 1;
  return {line, Shown(line).layout.lineCount() - 1};
}

BoxView::Place BoxView::TopFor(Place bottom) const {
  qreal room = height_ - kMargin - RowHeight(bottom);
  Place top = bottom;
  for (Place above = top; Previous(above);) {
    room -= RowHeight(above);
    if (room < 0) break;
    top = above;
  }
  return top;
}

// The same line and row where they still exist; else the last line, or the last row of the line.
BoxView::Place BoxView::Existing(Place place) const {
  place.line = std::min(place.line, document_.text().LineCount() - 1);
  place.row = std::clamp(place.row, 0, Shown(place.line).layout.lineCount() - 1);
  return place;
}

void BoxView::CheckTop() const {
  if (!topToCheck_) return;
  topToCheck_ = false;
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
  if (target < top) return ScrollTo(target);
  qreal y = kMargin;
  for (Place place = top;;) {
    y += RowHeight(place);
    if (y > height_) break;
    if (place == target) return false;
    if (!Next(place)) break;
  }
  return ScrollTo(TopFor(target));
}

int BoxView::RowsInView() const {
  const qreal spacing = std::max<qreal>(1, QFontMetricsF(font_).lineSpacing());
  return std::max(1, static_cast<int>((height_ - kMargin) / spacing));
}

// ---- points ----------------------------------------------------------------------------------------

std::size_t BoxView::PositionAtPoint(QPointF point) const {
  std::size_t found = document_.size();
  bool done = false;
  ForEachLineInView([&](std::size_t line, const ShownLine& shown, QPointF origin) {
    if (done) return;
    const QTextLayout& layout = shown.layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine row = layout.lineAt(i);
      const qreal rowTop = origin.y() + row.y();
      // Rows of the top line above the view, and a click in the margin takes the top row.
      if (rowTop + row.height() <= kMargin) continue;
      if (point.y() < rowTop + row.height()) {
        found = PositionAt(line, row.xToCursor(point.x() - origin.x()));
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
  ForEachLineInView([&](std::size_t line, const ShownLine& shown, QPointF origin) {
    if (line != caretLine) return;
    int index = IndexIn(shown, line, position);
    if (!composition_.isEmpty() && position == compositionAt_) index += compositionCursor_;
    const QTextLine row = shown.layout.lineForTextPosition(index);
    if (!row.isValid()) return;
    rect = QRectF(origin.x() + row.cursorToX(index), origin.y() + row.y(), 1, row.height());
  });
  return rect;
}

// ---- steps of the caret ----------------------------------------------------------------------------

std::size_t BoxView::CharacterStep(std::size_t position, int direction, QTextLayout::CursorMode mode) const {
  const BoxText& lines = document_.text();
  const std::size_t line = lines.LineOf(position);
  const ShownLine& shown = Shown(line);
  const int index = IndexIn(shown, line, position);
  if (direction < 0) {
    if (index == 0) return line == 0 ? position : lines.LineEnd(line - 1);
    return PositionAt(line, shown.layout.previousCursorPosition(index, mode));
  }
  if (position >= lines.LineEnd(line)) return line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : position;
  return PositionAt(line, shown.layout.nextCursorPosition(index, mode));
}

// Up and down go by rows and aim at the same x, also over a run of short rows.
std::size_t BoxView::RowStep(std::size_t position, int rows, qreal& x) const {
  const Place from = PlaceOf(position);
  const ShownLine& here = Shown(from.line);
  if (x < 0) x = here.layout.lineAt(from.row).cursorToX(IndexIn(here, from.line, position));
  const Place to = Moved(from, rows);
  if (to == from) return rows < 0 ? 0 : document_.size();
  return PositionAt(to.line, Shown(to.line).layout.lineAt(to.row).xToCursor(x));
}

std::size_t BoxView::RowEdge(std::size_t position, bool end) const {
  const Place place = PlaceOf(position);
  const QTextLine row = Shown(place.line).layout.lineAt(place.row);
  return PositionAt(place.line, end ? row.textStart() + row.textLength() : row.textStart());
}
