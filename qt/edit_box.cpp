/*
 * A scrollable, wrapping multi-line editor over GBK bytes, where caret_, anchor_ and every edit
 * position are byte offsets into text_. Shown decodes a line on demand, lays it out into the
 * shown_ cache keyed by line number, and keeps byteOf to map character indices back to byte
 * offsets. The view's top is a Place (line, wrapped row) in top_, while the scroll bar counts
 * whole lines. A user edit goes through UserReplace, which records an undo entry and calls Apply;
 * Apply replaces the bytes and forgets every cached layout from the first changed line on. Append
 * adds bytes at the end, and its view update is throttled by follow_, which other operations
 * settle first through CatchUp.
 */
#include "qt/edit_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QWheelEvent>
#include <algorithm>

#include "text/gbk_codec.h"
#include "qt/gbk_qstring.h"

namespace {

// The space between the frame and the text, as a plain text edit leaves it.
constexpr qreal kMargin = 4;
// Lines laid out and kept at most; more are dropped at the next paint.
constexpr std::size_t kShownLinesKept = 2000;
// How often the view follows a burst of appends at most (25 times a second).
constexpr qint64 kFollowIntervalMs = 40;

// What the user typed or pasted as GBK: every line break, CR LF, a lone CR or LF, becomes CR LF.
Text TypedText(QString typed) {
  // CR LF is folded first so that the lone-CR step cannot turn it into two breaks: "a\r\nb" and
  // "a\rb" both become "a\nb" before ToText.
  typed.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  typed.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return ToText(typed);
}

// How many bytes of GBK a decoded character stood for: one for a byte below 0x80 and for a byte that
// did not decode, otherwise the length of its code.
std::size_t ByteLengthOf(char16_t character) {
  if (character < 0x80) return 1;
  // The 256 code units from kByteCharacterBase stand for single bytes that did not decode, so each
  // counts as one byte.
  if (character >= kByteCharacterBase && character < kByteCharacterBase + 256) return 1;
  return EncodeGbk(std::u16string_view(&character, 1)).size();
}

bool IsTypedText(const QString& text) {
  // A key with empty text is not typing, so it falls through to the window.
  if (text.isEmpty()) return false;
  for (QChar character : text) {
    // Control characters such as "\r" or "\b" from Enter and Backspace are refused here; a tab is
    // let through, so it types into the text.
    if (!character.isPrint() && character != QLatin1Char('\t')) return false;
  }
  return true;
}

QString MenuText(const char* label, QKeySequence::StandardKey key) {
  // Uses the QWidgetTextControl translation context, so the labels read as in Qt's own text edits.
  QString text = QCoreApplication::translate("QWidgetTextControl", label);
  const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
  // The tab lets QMenu show the shortcut in its right-hand column.
  return shortcut.isEmpty() ? text : text + QLatin1Char('\t') + shortcut;
}

}  // namespace

EditBox::EditBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setInputMethodHints(Qt::ImhMultiLine);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Rows wrap to the viewport width, so nothing ever needs horizontal scrolling.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar counts lines, so one step is one line.
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBar();
}

EditBox::~EditBox() = default;

// ---- the text ----------------------------------------------------------------------------------

void EditBox::SetText(Text text) {
  follow_.stop();
  // Runs before the text changes, since it erases the layout of the caret's line as the old text
  // numbers it.
  ForgetPreedit();
  text_.Set(std::move(text));
  shown_.clear();
  caret_ = anchor_ = 0;
  wantedX_ = -1;
  // The undo history holds byte positions in the old text, so it is dropped.
  edits_.clear();
  editsDone_ = 0;
  top_ = {};
  UpdateScrollBar();
  ScrollTo(top_);
  RestartBlink();
}

void EditBox::Append(std::string_view bytes) {
  // A composition under way goes along with the caret to the end.
  if (!preedit_.isEmpty()) shown_.erase(text_.LineOf(caret_));
  const std::size_t end = text_.size();
  // Replace returns the first line whose layout the change can alter; every cached line from there
  // on is dropped.
  ForgetShownFrom(text_.Replace(end, end, bytes));
  caret_ = anchor_ = text_.size();
  wantedX_ = -1;
  // The user's edits are recorded by position; an append after them would make their undo wrong.
  edits_.clear();
  editsDone_ = 0;
  FollowAppends();
}

// A fast crawl appends hundreds of batches a second, and following each one would paint the box and
// its scroll bar as often. The view follows at once when it last did so 40 ms ago or more, otherwise
// when those 40 ms are over; the text and the caret are in place at once either way.
void EditBox::FollowAppends() {
  // Example: if the last follow was 15 ms ago, a timer is set for 25 ms. Further appends in that
  // window leave it running, and an invalid clock (never followed yet) follows at once.
  if (!followed_.isValid() || followed_.elapsed() >= kFollowIntervalMs) {
    FollowNow();
  } else if (!follow_.isActive()) {
    follow_.start(static_cast<int>(kFollowIntervalMs - followed_.elapsed()), this);
  }
}

void EditBox::FollowNow() {
  follow_.stop();
  // Restarts the clock, so an append within the next 40 ms waits for the timer.
  followed_.start();
  UpdateScrollBar();
  EnsureCaretVisible();
  RestartBlink();
}

void EditBox::CatchUp() {
  // Anything that reads or moves the view first applies a follow still pending, so it works from
  // the real scroll range and top_.
  if (follow_.isActive()) FollowNow();
}

void EditBox::Apply(std::size_t from, std::size_t to, std::string_view inserted) {
  CatchUp();
  // Only changes bytes, layouts and the scroll range; undo recording and the caret are left to the
  // caller, which lets undo and redo use it directly.
  ForgetShownFrom(text_.Replace(from, to, inserted));
  UpdateScrollBar();
}

std::size_t EditBox::CaretPlace(std::size_t position) const {
  // Example: byteOf {0, 2, 3} (a two-byte character, then 'a') and a position at line start + 1
  // give index 1 and return line start + 2. A position inside a character moves forward to the
  // next character's start.
  position = std::min(position, text_.size());
  const std::size_t line = text_.LineOf(position);
  // Between the CR and the LF of a line break that an edit has just joined: the end of the line.
  if (position > text_.LineEnd(line)) return text_.LineEnd(line);
  return PositionAt(line, IndexIn(Shown(line), line, position));
}

void EditBox::PlaceCaret(std::size_t anchor, std::size_t caret) {
  anchor_ = CaretPlace(anchor);
  caret_ = CaretPlace(caret);
}

void EditBox::UserReplace(std::size_t from, std::size_t to, std::string_view inserted) {
  // A selection may run either way, so the ends are ordered first.
  if (to < from) std::swap(from, to);
  // An empty edit adds no undo entry and sends no textChanged.
  if (from == to && inserted.empty()) return;
  // A new edit drops every undone edit, so redo is no longer possible after it.
  edits_.resize(editsDone_);
  // The removed bytes are copied before Apply changes them; undo later puts them back over
  // [position, position + inserted.size()).
  edits_.push_back({from, text_.bytes().substr(from, to - from), Text(inserted)});
  ++editsDone_;
  Apply(from, to, inserted);
  // An edit can join the bytes around it into another character or a line break, so the caret goes to
  // where a character begins.
  PlaceCaret(from + inserted.size(), from + inserted.size());
  wantedX_ = -1;
  EnsureCaretVisible();
  RestartBlink();
  emit textChanged();
}

void EditBox::ReplaceSelection(const QString& typed) {
  UserReplace(std::min(caret_, anchor_), std::max(caret_, anchor_), TypedText(typed));
}

void EditBox::undo() {
  if (editsDone_ == 0) return;
  // The decrement happens first, so editsDone_ indexes the last edit still applied. Afterwards the
  // restored bytes are left selected, from position to position + removed.size().
  const Edit& edit = edits_[--editsDone_];
  Apply(edit.position, edit.position + edit.inserted.size(), edit.removed);
  PlaceCaret(edit.position, edit.position + edit.removed.size());
  EnsureCaretVisible();
  emit textChanged();
}

void EditBox::redo() {
  if (editsDone_ == edits_.size()) return;
  // The caret goes after the re-inserted bytes, as it did after the original edit.
  const Edit& edit = edits_[editsDone_++];
  Apply(edit.position, edit.position + edit.removed.size(), edit.inserted);
  PlaceCaret(edit.position + edit.inserted.size(), edit.position + edit.inserted.size());
  EnsureCaretVisible();
  emit textChanged();
}

void EditBox::cut() {
  if (!hasSelection()) return;
  // Copies before replacing, since the replacement clears the selection it reads.
  copy();
  ReplaceSelection(QString());
}

void EditBox::copy() {
  if (hasSelection()) QGuiApplication::clipboard()->setText(Selected());
}

void EditBox::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Pasted text goes through TypedText, so its line breaks become CR LF.
  if (data != nullptr && data->hasText()) ReplaceSelection(data->text());
}

void EditBox::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  viewport()->update();
  // Under X11 and similar platforms this also fills the primary selection.
  OfferSelection();
}

QString EditBox::Selected() const {
  const std::size_t from = std::min(caret_, anchor_);
  // caret_ and anchor_ lie on character starts, so the byte slice decodes without splitting a
  // character.
  return ToQString(text_.bytes().substr(from, std::max(caret_, anchor_) - from));
}

// As the platform's other text fields do: a selection is offered to be pasted with the middle button.
void EditBox::OfferSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection()) clipboard->setText(Selected(), QClipboard::Selection);
}

// ---- lines as shown --------------------------------------------------------------------------------

EditBox::ShownLine& EditBox::Shown(std::size_t line) const {
  // A line not yet built gets an empty pointer here, which is filled below.
  std::unique_ptr<ShownLine>& kept = shown_[line];
  if (kept) return *kept;
  kept = std::make_unique<ShownLine>();
  const std::string_view bytes = text_.Line(line);
  const std::u16string characters = DecodeGbk(bytes);
  // byteOf holds one entry per character plus one for the end of the line. Example: 'a' followed
  // by a two-byte character gives {0, 1, 3}, and byteOf.back() is the line's byte length.
  kept->byteOf.reserve(characters.size() + 1);
  std::size_t offset = 0;
  for (char16_t character : characters) {
    kept->byteOf.push_back(offset);
    offset += ByteLengthOf(character);
  }
  kept->byteOf.push_back(offset);

  QTextLayout& layout = kept->layout;
  layout.setText(QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size())));
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  // A composition exists only in the caret's line; it is inserted at the caret's character index
  // with its formats.
  if (!preedit_.isEmpty() && line == text_.LineOf(caret_)) {
    layout.setPreeditArea(IndexIn(*kept, line, caret_), preedit_);
    layout.setFormats(preeditFormats_);
  }
  // A viewport narrower than the two margins still gets a positive width to wrap against.
  const qreal width = std::max<qreal>(1, viewport()->width() - 2 * kMargin);
  layout.beginLayout();
  qreal y = 0;
  // Rows stack downward from y = 0 within the line, each placed at the sum of the heights above
  // it.
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout.endLayout();
  return *kept;
}

void EditBox::ForgetShownFrom(std::size_t line) {
  // shown_ is ordered by line number, so this drops the given line and every line after it. Those
  // lines' byte positions may have moved after an edit.
  shown_.erase(shown_.lower_bound(line), shown_.end());
}

int EditBox::IndexIn(const ShownLine& shown, std::size_t line, std::size_t position) const {
  const std::size_t offset = position - text_.LineStart(line);
  // lower_bound finds the first character starting at or after the offset, so a position inside a
  // character gives the next character's index. The position must lie within the line.
  return static_cast<int>(std::lower_bound(shown.byteOf.begin(), shown.byteOf.end(), offset) -
                          shown.byteOf.begin());
}

std::size_t EditBox::PositionAt(std::size_t line, int index) const {
  const ShownLine& shown = Shown(line);
  // Clamps the index, so indices past either end from Qt map to the line's first or last position.
  index = std::clamp(index, 0, static_cast<int>(shown.byteOf.size()) - 1);
  return text_.LineStart(line) + shown.byteOf[static_cast<std::size_t>(index)];
}

EditBox::Place EditBox::PlaceOf(std::size_t position) const {
  const std::size_t line = text_.LineOf(position);
  const ShownLine& shown = Shown(line);
  const QTextLine row = shown.layout.lineForTextPosition(IndexIn(shown, line, position));
  // A layout with no row for the index gives row 0.
  return {line, row.isValid() ? row.lineNumber() : 0};
}

qreal EditBox::RowHeight(Place place) const {
  return Shown(place.line).layout.lineAt(place.row).height();
}

bool EditBox::Next(Place& place) const {
  // Steps one wrapped row, crossing into the next line's first row. It returns false and leaves
  // place unchanged at the last row of the text.
  if (place.row + 1 < Shown(place.line).layout.lineCount()) {
    ++place.row;
    return true;
  }
  if (place.line + 1 >= text_.LineCount()) return false;
  place = {place.line + 1, 0};
  return true;
}

bool EditBox::Previous(Place& place) const {
  if (place.row > 0) {
    --place.row;
    return true;
  }
  // At the first row of the text it returns false and leaves place unchanged; otherwise it moves
  // to the last row of the line above.
  if (place.line == 0) return false;
  place.line -= 1;
  place.row = Shown(place.line).layout.lineCount() - 1;
  return true;
}

EditBox::Place EditBox::Moved(Place place, int rows) const {
  // Each loop stops early at either end of the text, and any rows left over are dropped.
  for (; rows > 0 && Next(place); --rows) {
  }
  for (; rows < 0 && Previous(place); ++rows) {
  }
  return place;
}

qreal EditBox::ViewHeight() const {
  // Only the top margin is taken off; a last row may reach the bottom edge.
  return viewport()->height() - kMargin;
}

EditBox::Place EditBox::TopFor(Place bottom) const {
  // Example: a view height of 100 with 20-pixel rows leaves room 80 beside the bottom row. Rows
  // above are added at 60, 40, 20 and 0, and the next would make it -20 and stops. So the top is
  // four rows above the bottom, and five rows are shown.
  qreal room = ViewHeight() - RowHeight(bottom);
  Place top = bottom;
  for (Place above = top; Previous(above);) {
    room -= RowHeight(above);
    if (room < 0) break;
    top = above;
  }
  return top;
}

EditBox::Place EditBox::LastPlace() const {
  const std::size_t line = text_.LineCount() - 1;
  return {line, Shown(line).layout.lineCount() - 1};
}

// ---- the view ----------------------------------------------------------------------------------------

template <typename Visit>
void EditBox::ForEachLineInView(Visit visit) const {
  qreal y = kMargin;
  Place place = top_;
  while (place.line < text_.LineCount() && y < viewport()->height()) {
    const ShownLine& shown = Shown(place.line);
    // top_ may start partway into a line, so the origin is shifted up by that row's y. The top row
    // then lands at the margin, and the rows above it fall outside the viewport.
    const qreal rowTop = shown.layout.lineAt(place.row).y();
    visit(place.line, shown, QPointF(kMargin, y - rowTop));
    // y advances only by the part of the line from top_'s row down; every later line starts at row
    // 0.
    y += shown.layout.boundingRect().height() - rowTop;
    place = {place.line + 1, 0};
  }
}

// The scroll bar counts lines: its value is the line at the top of the view, and its end is the line
// at the top when the last row of the text is at the bottom.
void EditBox::UpdateScrollBar() {
  // While the counter is above zero, scrollContentsBy ignores the value changes that setRange and
  // setValue cause here.
  ++syncingScrollBar_;
  const Place bottomTop = TopFor(LastPlace());
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(bottomTop.line));
  const int rowsInView =
      std::max(1, static_cast<int>(ViewHeight() / std::max(1, fontMetrics().lineSpacing())));
  bar->setPageStep(rowsInView);
  // After the text shrinks or the view grows, top_ may lie past the last possible top, so it is
  // pulled back.
  if (top_ > bottomTop) top_ = bottomTop;
  bar->setValue(static_cast<int>(top_.line));
  --syncingScrollBar_;
}

void EditBox::ScrollTo(Place top) {
  // Clamped, so the last row of the text never rises above the bottom of the view.
  top = std::min(top, TopFor(LastPlace()));
  if (top != top_) {
    top_ = top;
    viewport()->update();
  }
  ++syncingScrollBar_;
  verticalScrollBar()->setValue(static_cast<int>(top_.line));
  --syncingScrollBar_;
  // Lets an input method's candidate window follow the caret as the view moves.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void EditBox::scrollContentsBy(int, int) {
  // The offsets passed in are ignored: the bar's value is a line number, so a user scroll lands on
  // row 0 of that line.
  if (syncingScrollBar_ > 0) return;
  const auto line = static_cast<std::size_t>(verticalScrollBar()->value());
  CatchUp();
  ScrollTo({line, 0});
}

void EditBox::EnsureCaretVisible() {
  const Place caret = PlaceOf(caret_);
  // If the caret lies above the view, its row becomes the top row.
  if (caret < top_) {
    ScrollTo(caret);
    return;
  }
  qreal y = kMargin;
  // Sums row heights from the top. If the caret's row ends within the view, only a repaint is
  // needed; otherwise TopFor puts the caret's row at the bottom.
  for (Place place = top_;;) {
    y += RowHeight(place);
    if (y > viewport()->height()) break;
    if (place == caret) {
      viewport()->update();
      return;
    }
    if (!Next(place)) break;
  }
  ScrollTo(TopFor(caret));
  viewport()->update();
}

std::size_t EditBox::PositionAtPoint(QPoint point) const {
  // A point below the last line of the text finds nothing, so it gives the end of the text.
  std::size_t found = text_.size();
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
        // xToCursor gives a character index in the line, which PositionAt turns back into a byte
        // position.
        found = PositionAt(line, row.xToCursor(point.x() - origin.x()));
        done = true;
        return;
      }
    }
  });
  return found;
}

QRectF EditBox::CaretRect() const {
  QRectF rect;
  const std::size_t caretLine = text_.LineOf(caret_);
  ForEachLineInView([&](std::size_t line, const ShownLine& shown, QPointF origin) {
    if (line != caretLine) return;
    int index = IndexIn(shown, line, caret_);
    // During a composition the caret is drawn inside it, preeditCursor_ characters after the
    // caret's index. A caret whose line is out of view gives an empty rectangle.
    if (!preedit_.isEmpty()) index += preeditCursor_;
    const QTextLine row = shown.layout.lineForTextPosition(index);
    if (!row.isValid()) return;
    const qreal x = row.cursorToX(index);
    rect = QRectF(origin.x() + x, origin.y() + row.y(), 1, row.height());
  });
  return rect;
}

void EditBox::paintEvent(QPaintEvent*) {
  // Once more than 2000 lines are cached, all are dropped, and the visible ones are rebuilt as
  // they are drawn.
  if (shown_.size() > kShownLinesKept) shown_.clear();
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  // Without focus the selection takes the palette's inactive colours.
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const std::size_t from = std::min(caret_, anchor_);
  const std::size_t to = std::max(caret_, anchor_);
  const std::size_t caretLine = text_.LineOf(caret_);
  const QRectF clip = viewport()->rect();
  ForEachLineInView([&](std::size_t line, const ShownLine& shown, QPointF origin) {
    QList<QTextLayout::FormatRange> selections;
    const std::size_t lineStart = text_.LineStart(line);
    const std::size_t lineEnd = text_.LineEnd(line);
    // Example: a selection that starts at a line's end and runs into the next line gives first ==
    // last on the first line. That line shows no highlight, and the next line's highlight starts
    // at its own start.
    if (from < to && from <= lineEnd && to > lineStart) {
      const int first = IndexIn(shown, line, std::max(from, lineStart));
      const int last = IndexIn(shown, line, std::min(to, lineEnd));
      selections.append({first, last - first, selected});
    }
    shown.layout.draw(&painter, origin, selections, clip);
    // The caret shows only during the on half of the blink, and only while the box has focus.
    if (line == caretLine && caretShown_ && hasFocus()) {
      int index = IndexIn(shown, line, caret_);
      if (!preedit_.isEmpty()) index += preeditCursor_;
      shown.layout.drawCursor(&painter, origin, index, 1);
    }
  });
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  CatchUp();
  // A new width changes the wrapping of every line, so all layouts are rebuilt.
  shown_.clear();
  UpdateScrollBar();
  ScrollTo(top_);
}

void EditBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // A new font or style changes the size of every row, so all layouts are rebuilt.
    shown_.clear();
    UpdateScrollBar();
    viewport()->update();
  }
}

void EditBox::wheelEvent(QWheelEvent* event) {
  CatchUp();
  // A wheel notch is 120 units. Smaller deltas from fine-grained devices divide to 0 and are
  // ignored, so they go to the parent.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) {
    event->ignore();
    return;
  }
  // A positive delta scrolls up, by wheelScrollLines() wrapped rows per notch.
  ScrollTo(Moved(top_, -steps * QApplication::wheelScrollLines()));
  event->accept();
}

// ---- the caret -------------------------------------------------------------------------------------

void EditBox::RestartBlink() {
  caretShown_ = true;
  // The flash time is a full on-and-off period, so the caret toggles every half of it. A time of 0
  // or less keeps the caret shown without blinking.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  viewport()->update();
}

void EditBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update();
    return;
  }
  if (event->timerId() == follow_.timerId()) {
    FollowNow();
    return;
  }
  if (event->timerId() == autoScroll_.timerId()) {
    const int height = viewport()->height();
    // Once the pointer is back inside the view, the drag no longer scrolls.
    if (lastMouse_.y() >= 0 && lastMouse_.y() < height) {
      autoScroll_.stop();
      return;
    }
    // Scrolls one row per 50 ms tick. The caret then follows the pointer with its y clamped into
    // the view, so the selection grows at the view's edge.
    ScrollTo(Moved(top_, lastMouse_.y() < 0 ? -1 : 1));
    MoveCaret(PositionAtPoint(QPoint(lastMouse_.x(), std::clamp(lastMouse_.y(), 0, height - 1))), true);
    return;
  }
  QAbstractScrollArea::timerEvent(event);
}

void EditBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void EditBox::MoveCaret(std::size_t position, bool keepAnchor) {
  CatchUp();
  caret_ = position;
  // With keepAnchor the anchor stays put, so the selection grows or shrinks; otherwise the
  // selection collapses.
  if (!keepAnchor) anchor_ = position;
  EnsureCaretVisible();
  RestartBlink();
  // Tells a running input method that the caret and the surrounding text have changed.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

std::size_t EditBox::CharacterStep(std::size_t position, int direction, QTextLayout::CursorMode mode) const {
  const std::size_t line = text_.LineOf(position);
  const ShownLine& shown = Shown(line);
  const int index = IndexIn(shown, line, position);
  if (direction < 0) {
    // Going back from a line's start lands on the previous line's end, so a line break counts as
    // one step. At the start of the text the position stays where it is.
    if (index == 0) return line == 0 ? position : text_.LineEnd(line - 1);
    return PositionAt(line, shown.layout.previousCursorPosition(index, mode));
  }
  // From a line's end, the step goes to the next line's start, across the line-break bytes in one
  // step. At the end of the text the position stays where it is.
  if (position == text_.LineEnd(line))
    return line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : position;
  return PositionAt(line, shown.layout.nextCursorPosition(index, mode));
}

// Up and down go by rows and aim at the same x, also over a run of short rows.
std::size_t EditBox::RowStep(std::size_t position, int rows) {
  const Place from = PlaceOf(position);
  const ShownLine& here = Shown(from.line);
  // wantedX_ is kept across successive up and down moves, so passing a short row does not shift
  // the column; other moves reset it to -1.
  if (wantedX_ < 0) wantedX_ = here.layout.lineAt(from.row).cursorToX(IndexIn(here, from.line, position));
  const Place to = Moved(from, rows);
  // At the first or last row of the text, the move goes to the start or the end of the text.
  if (to == from) return rows < 0 ? 0 : text_.size();
  const QTextLine row = Shown(to.line).layout.lineAt(to.row);
  return PositionAt(to.line, row.xToCursor(wantedX_));
}

std::size_t EditBox::RowEdge(std::size_t position, bool end) const {
  const Place place = PlaceOf(position);
  const QTextLine row = Shown(place.line).layout.lineAt(place.row);
  // The end of a row is the index just after its last character.
  return PositionAt(place.line, end ? row.textStart() + row.textLength() : row.textStart());
}

// ---- keys ------------------------------------------------------------------------------------------

bool EditBox::MoveByKey(QKeyEvent* event) {
  struct Move {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
  };
  static const Move kMoves[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
  };
  for (const Move& move : kMoves) {
    // Both sequences are checked, so Shift with the same key extends the selection instead of
    // moving it.
    const bool select = event->matches(move.select);
    if (!select && !event->matches(move.move)) continue;
    const QKeySequence::StandardKey key = move.move;
    const bool vertical = key == QKeySequence::MoveToNextLine || key == QKeySequence::MoveToPreviousLine ||
                          key == QKeySequence::MoveToNextPage || key == QKeySequence::MoveToPreviousPage;
    // Only vertical moves keep the remembered x for the next up or down.
    if (!vertical) wantedX_ = -1;
    // A page is one row less than the rows in view, so one row stays in sight; the rows in view
    // come from the estimate in UpdateScrollBar.
    const int page = std::max(1, verticalScrollBar()->pageStep() - 1);
    std::size_t to = caret_;
    switch (key) {
      case QKeySequence::MoveToNextChar:
        // With a selection and no Shift, left and right collapse it to its near end instead of
        // stepping.
        to = !select && hasSelection() ? std::max(caret_, anchor_)
                                       : CharacterStep(caret_, 1, QTextLayout::SkipCharacters);
        break;
      case QKeySequence::MoveToPreviousChar:
        to = !select && hasSelection() ? std::min(caret_, anchor_)
                                       : CharacterStep(caret_, -1, QTextLayout::SkipCharacters);
        break;
      case QKeySequence::MoveToNextWord:
        to = CharacterStep(caret_, 1, QTextLayout::SkipWords);
        break;
      case QKeySequence::MoveToPreviousWord:
        to = CharacterStep(caret_, -1, QTextLayout::SkipWords);
        break;
      case QKeySequence::MoveToNextLine:
        to = RowStep(caret_, 1);
        break;
      case QKeySequence::MoveToPreviousLine:
        to = RowStep(caret_, -1);
        break;
      case QKeySequence::MoveToNextPage:
        // The view scrolls first, then the caret moves the same number of rows, so it keeps its
        // place on screen.
        ScrollTo(Moved(top_, page));
        to = RowStep(caret_, page);
        break;
      case QKeySequence::MoveToPreviousPage:
        ScrollTo(Moved(top_, -page));
        to = RowStep(caret_, -page);
        break;
      case QKeySequence::MoveToStartOfLine:
        to = RowEdge(caret_, false);
        break;
      case QKeySequence::MoveToEndOfLine:
        to = RowEdge(caret_, true);
        break;
      case QKeySequence::MoveToStartOfDocument:
        to = 0;
        break;
      // Only MoveToEndOfDocument reaches here.
      default:
        to = text_.size();
        break;
    }
    MoveCaret(to, select);
    return true;
  }
  return false;
}

bool EditBox::EditByKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    // Enter inserts "\n", which TypedText turns into CR LF.
    ReplaceSelection(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    if (hasSelection()) {
      ReplaceSelection(QString());
    } else {
      // Deletes back one character, or a whole line break at a line's start.
      UserReplace(CharacterStep(caret_, -1, QTextLayout::SkipCharacters), caret_, {});
    }
  } else if (event->matches(QKeySequence::Delete)) {
    if (hasSelection()) {
      ReplaceSelection(QString());
    } else {
      UserReplace(caret_, CharacterStep(caret_, 1, QTextLayout::SkipCharacters), {});
    }
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // With no selection the anchor is set to the word's start, so the deletion goes through the
    // same path as a selection.
    if (!hasSelection()) anchor_ = CharacterStep(caret_, -1, QTextLayout::SkipWords);
    ReplaceSelection(QString());
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelection()) anchor_ = CharacterStep(caret_, 1, QTextLayout::SkipWords);
    ReplaceSelection(QString());
  } else if (IsTypedText(event->text()) && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    ReplaceSelection(event->text());
  } else {
    return false;
  }
  return true;
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  // Settles a pending follow first, so keys move from the real view.
  CatchUp();
  if (MoveByKey(event) || EditByKey(event)) {
    event->accept();
    return;
  }
  // Esc and every other key go on to the window.
  event->ignore();
}

// Tab is a character of the text, as in any multi-line edit box; it does not move the focus.
bool EditBox::focusNextPrevChild(bool) {
  // Returning false keeps Tab as a key press for the box, where IsTypedText accepts it.
  return false;
}

bool EditBox::event(QEvent* event) {
  // The keys that the box takes are not the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
        key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// ---- input methods ---------------------------------------------------------------------------------

void EditBox::ForgetPreedit() {
  if (preedit_.isEmpty()) return;
  preedit_.clear();
  preeditFormats_.clear();
  // The caret's line is laid out again without the composition.
  shown_.erase(text_.LineOf(caret_));
  // Tells the input method that its composition is gone.
  if (hasFocus()) QGuiApplication::inputMethod()->reset();
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  CatchUp();
  // The composition is drawn in the caret's line; that line is laid out anew with or without it.
  const std::size_t caretLine = text_.LineOf(caret_);
  preedit_.clear();
  preeditFormats_.clear();
  shown_.erase(caretLine);
  // A commit, or a replacement of text around the caret, edits the text first. The new composition
  // is then set at the moved caret.
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    std::size_t from = std::min(caret_, anchor_);
    std::size_t to = std::max(caret_, anchor_);
    // The replacement is counted in characters from the caret and turned into byte positions; it
    // applies only when nothing is selected.
    if (event->replacementLength() > 0 && !hasSelection()) {
      const ShownLine& shown = Shown(caretLine);
      const int index = IndexIn(shown, caretLine, caret_);
      from = PositionAt(caretLine, index + event->replacementStart());
      to = PositionAt(caretLine, index + event->replacementStart() + event->replacementLength());
    }
    UserReplace(from, to, TypedText(event->commitString()));
  }
  preedit_ = event->preeditString();
  // The caret is at the end of the composition unless a Cursor attribute says otherwise.
  preeditCursor_ = preedit_.size();
  bool formatted = false;
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
    if (attribute.type != QInputMethodEvent::TextFormat) continue;
    const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
    if (!format.isValid()) continue;
    formatted = true;
    preeditFormats_.append({attribute.start, attribute.length, format});
  }
  if (!preedit_.isEmpty()) {
    const int at = IndexIn(Shown(text_.LineOf(caret_)), text_.LineOf(caret_), caret_);
    // The input method's ranges count from the start of the composition, so they are shifted by
    // the caret's index in its line.
    for (QTextLayout::FormatRange& range : preeditFormats_) range.start += at;
    // A composition with no format of its own is underlined so it stands apart from the text.
    if (!formatted) {
      QTextCharFormat underlined;
      underlined.setFontUnderline(true);
      preeditFormats_.append({at, static_cast<int>(preedit_.size()), underlined});
    }
    // The Shown call above built the layout before the ranges were shifted, so it is dropped and
    // rebuilt with them.
    shown_.erase(text_.LineOf(caret_));
  }
  viewport()->update();
  event->accept();
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::size_t line = text_.LineOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CaretRect().translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints());
    case Qt::ImSurroundingText:
      return Shown(line).layout.text();
    case Qt::ImCursorPosition:
      // These indices count characters within the caret's line, not bytes.
      return IndexIn(Shown(line), line, caret_);
    case Qt::ImAnchorPosition:
      // An anchor on another line is reported at the caret, so the input method sees no selection
      // in this line.
      return text_.LineOf(anchor_) == line ? IndexIn(Shown(line), line, anchor_)
                                           : IndexIn(Shown(line), line, caret_);
    case Qt::ImCurrentSelection:
      return text_.LineOf(anchor_) == line ? Selected() : QString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- the mouse -------------------------------------------------------------------------------------

void EditBox::mousePressEvent(QMouseEvent* event) {
  CatchUp();
  const std::size_t position = PositionAtPoint(event->position().toPoint());
  if (event->button() == Qt::LeftButton) {
    // A click ends any composition before the caret moves.
    ForgetPreedit();
    wantedX_ = -1;
    selecting_ = true;
    lastMouse_ = event->position().toPoint();
    // Shift+click extends the selection from the old anchor.
    MoveCaret(position, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    const QString offered = QGuiApplication::clipboard()->text(QClipboard::Selection);
    MoveCaret(position, false);
    if (!offered.isEmpty()) ReplaceSelection(offered);
  }
  event->accept();
}

void EditBox::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMouse_ = event->position().toPoint();
  MoveCaret(PositionAtPoint(lastMouse_), true);
  if (lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height()) {
    // A drag outside the view starts a 50 ms timer that keeps scrolling while the pointer stays
    // out.
    if (!autoScroll_.isActive()) autoScroll_.start(50, this);
  }
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selecting_ = false;
  autoScroll_.stop();
  OfferSelection();
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Double-click selects the word under the pointer and offers it to the primary selection.
  SelectWordAt(PositionAtPoint(event->position().toPoint()));
  OfferSelection();
}

void EditBox::SelectWordAt(std::size_t position) {
  const std::size_t line = text_.LineOf(position);
  const ShownLine& shown = Shown(line);
  const QString characters = shown.layout.text();
  const int index = IndexIn(shown, line, position);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, characters);
  words.setPosition(index);
  int start = index;
  int end = index;
  // Example: index 1 in "ab cd" is not at a boundary, so start goes back to 0 and end forward to
  // 2, selecting "ab". At a word's end the finder also goes back, to that word's start.
  if (!words.isAtBoundary() || (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) {
    start = words.toPreviousBoundary();
    words.setPosition(index);
  }
  end = words.toNextBoundary();
  // The finder returns -1 when there is no boundary that way, so the ends fall back to the line's
  // start and end.
  if (start < 0) start = 0;
  if (end < 0) end = static_cast<int>(characters.size());
  anchor_ = PositionAt(line, start);
  caret_ = PositionAt(line, end);
  EnsureCaretVisible();
  RestartBlink();
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selection = hasSelection();
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  // Each action is enabled under the same test that its handler checks.
  menu.addAction(MenuText("&Undo", QKeySequence::Undo), this, &EditBox::undo)->setEnabled(editsDone_ > 0);
  menu.addAction(MenuText("&Redo", QKeySequence::Redo), this, &EditBox::redo)
      ->setEnabled(editsDone_ < edits_.size());
  menu.addSeparator();
  menu.addAction(MenuText("Cu&t", QKeySequence::Cut), this, &EditBox::cut)->setEnabled(selection);
  menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, &EditBox::copy)->setEnabled(selection);
  menu.addAction(MenuText("&Paste", QKeySequence::Paste), this, &EditBox::paste)
      ->setEnabled(offered != nullptr && offered->hasText());
  menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this,
                 [this] { ReplaceSelection(QString()); })
      ->setEnabled(selection);
  menu.addSeparator();
  menu.addAction(MenuText("Select All", QKeySequence::SelectAll), this, &EditBox::selectAll)
      ->setEnabled(!text_.bytes().empty());
  menu.exec(event->globalPos());
}
