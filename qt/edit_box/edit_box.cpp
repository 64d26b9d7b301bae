/*
 * A multi-line edit box that turns window-system events into calls on a byte document (text,
 * caret, selection, undo) and a view that lays out and scrolls its rows. Typed, pasted, dropped
 * and composed text is encoded to GBK by TypedText, goes through document_.Replace, and the
 * document's listeners then let the view re-lay its lines and let accessibility see the change.
 * After each change of text, caret or view, Changed brings the scroll bar, painting, caret blink
 * and input method up to date. Appends are followed at most every 40 ms through the follow_ timer,
 * so every user action first calls CatchUp to act on the view as it will be. The blink, follow,
 * triple-click and auto-scroll timers are QBasicTimers, and timerEvent tells them apart by id.
 */
#include "qt/edit_box/edit_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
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

namespace {

// How often the view follows a burst of appends at most (25 times a second).
constexpr qint64 kFollowIntervalMs = 40;

// What the user typed or pasted as GBK: every line break, CR LF, a lone CR or LF, becomes CR LF.
Text TypedText(QString typed) {
  // CR LF must collapse before lone CRs are turned into LF: in the other order "a\r\nb" would
  // become "a\n\nb", two breaks. "a\r\nb\rc" becomes "a\nb\nc" here.
  typed.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  typed.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The QString's UTF-16 buffer is read as char16_t in place; the size is in UTF-16 code units,
  // not characters.
  return EncodeGbk(std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()),
                                       static_cast<std::size_t>(typed.size())));
}

// Decodes GBK bytes to a QString through UTF-16, the reverse of TypedText but with no change to
// line breaks.
QString Decoded(std::string_view bytes) {
  const std::u16string characters = DecodeGbk(bytes);
  return QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size()));
}

// Only non-empty text of printable characters or tabs counts as typed. Keys whose text is a
// control character, such as Ctrl+A giving "\x01", are refused here and fall through to the
// window.
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar character : text) {
    if (!character.isPrint() && character != QLatin1Char('\t')) return false;
  }
  return true;
}

// The label is translated in Qt's "QWidgetTextControl" context, so the standard menu words of Qt's
// own text widgets are reused. The platform's shortcut follows a tab, which QMenu shows in its
// shortcut column; a key with no shortcut on this platform gets the bare label.
QString MenuText(const char* label, QKeySequence::StandardKey key) {
  QString text = QCoreApplication::translate("QWidgetTextControl", label);
  const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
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
  // Lines wrap into rows that fit the width, so only the vertical bar is ever needed.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One step of the bar is one line, because the bar counts lines.
  verticalScrollBar()->setSingleStep(1);
  // QAbstractScrollArea gets drag events through its viewport, so both must accept drops.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Accessibility is told of the range and the new bytes before the document changes, while the
  // old text can still be read.
  document_.SetBeforeChangeListener([this](std::size_t from, std::size_t to, std::string_view inserted) {
    accessibility_.BeforeChange(from, to, inserted);
  });
  // The view re-lays from the first changed line before accessibility looks at it, so
  // accessibility reads rows that are already up to date.
  document_.SetChangeListener([this](std::size_t firstChangedLine) {
    view_.TextChanged(firstChangedLine);
    accessibility_.AfterChange(firstChangedLine);
  });
  InstallEditBoxAccessible();
  // The view needs its font and size before the first scroll bar update can give it a range.
  view_.SetFont(font());
  view_.SetSize(viewport()->width(), viewport()->height());
  UpdateScrollBar();
}

EditBox::~EditBox() = default;

// ---- the text ----------------------------------------------------------------------------------

void EditBox::SetText(Text text) {
  // A pending follow belongs to the old text, and the composition is dropped rather than committed
  // into the new text.
  follow_.stop();
  ForgetComposition();
  document_.Set(std::move(text));
  wantedX_ = -1;
  view_.ScrollTo({});
  // Changed(false): the view was already put at the top, and revealing the caret there is not
  // needed.
  Changed(false);
}

void EditBox::Append(std::string_view bytes) {
  // Whether a composition runs is read before the append, since the composition has to move to the
  // new caret at the end.
  const bool composing = view_.Composing();
  document_.Append(bytes);
  // A composition under way goes along with the caret to the end.
  if (composing) {
    // The composition keeps its string, its cursor goes to its end and its formats are dropped.
    view_.SetComposition(document_.caret(), view_.Composition(), view_.Composition().size(), {});
  }
  wantedX_ = -1;
  FollowAppends();
}

// A fast crawl appends hundreds of batches a second, and following each one would paint the box and
// its scroll bar as often. The view follows at once when it last did so 40 ms ago or more, otherwise
// when those 40 ms are over; the text and the caret are in place at once either way.
void EditBox::FollowAppends() {
  // followed_ is invalid until the first follow, so the first append is followed at once. For
  // appends at 0, 10 and 20 ms: the view follows at 0, the one at 10 starts a 30 ms timer, the one
  // at 20 finds it running, and the timer follows both at 40.
  if (!followed_.isValid() || followed_.elapsed() >= kFollowIntervalMs) {
    FollowNow();
  } else if (!follow_.isActive()) {
    // Only the time left of the 40 ms is waited, never more.
    follow_.start(static_cast<int>(kFollowIntervalMs - followed_.elapsed()), this);
  }
}

// The clock restarts on each follow, whether the timer or an append caused it.
void EditBox::FollowNow() {
  follow_.stop();
  followed_.start();
  Changed(true);
}

// Nothing happens unless a follow is waiting, so calling this before every user action is cheap.
void EditBox::CatchUp() {
  if (follow_.isActive()) FollowNow();
}

void EditBox::Changed(bool reveal) {
  // Reveal comes first so the scroll bar below is set from the top that Reveal chose.
  if (reveal) view_.Reveal(document_.caret());
  UpdateScrollBar();
  RestartBlink();
  // The input method is only asked about the box while it has focus.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  accessibility_.CaretMayHaveMoved();
}

void EditBox::UserReplace(std::size_t from, std::size_t to, std::string_view inserted, bool typed) {
  // A follow still pending would otherwise move the view away from the edit after the edit is
  // made.
  CatchUp();
  // When Replace returns false nothing else happens, and textChanged is not emitted.
  if (!document_.Replace(from, to, inserted, typed)) return;
  wantedX_ = -1;
  Changed(true);
  emit textChanged();
}

void EditBox::ReplaceSelection(const QString& typed, bool typedByKey) {
  // An empty string deletes the selection; with no selection the caret position gets the
  // insertion.
  UserReplace(document_.SelectionStart(), document_.SelectionEnd(), TypedText(typed), typedByKey);
}

void EditBox::ReplaceByUser(std::size_t from, std::size_t to, const QString& text) {
  UserReplace(from, to, TypedText(text));
}

void EditBox::SelectByUser(std::size_t anchor, std::size_t caret) {
  // A caret that a screen reader moves is the user's move: a composition is committed first, as for a click.
  CommitComposition();
  // Catching up after the commit means the selection set below is the last thing to place the
  // view.
  CatchUp();
  document_.Select(anchor, caret);
  wantedX_ = -1;
  Changed(true);
}

void EditBox::ScrollToShow(std::size_t position) {
  CatchUp();
  view_.Reveal(position);
  // Changed(false), because Reveal already brought the position into view; revealing the caret
  // would undo that.
  Changed(false);
}

void EditBox::undo() {
  CatchUp();
  // No signal when Undo returns false.
  if (!document_.Undo()) return;
  Changed(true);
  emit textChanged();
}

void EditBox::redo() {
  CatchUp();
  if (!document_.Redo()) return;
  Changed(true);
  emit textChanged();
}

void EditBox::cut() {
  if (!hasSelection()) return;
  // Copied before deleting, while the selection still exists; the deletion then records undo and
  // emits textChanged.
  copy();
  ReplaceSelection(QString());
}

void EditBox::copy() {
  if (hasSelection()) QGuiApplication::clipboard()->setText(Selected());
}

void EditBox::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Clipboard content without text is ignored, and paste does nothing.
  if (data != nullptr && data->hasText()) ReplaceSelection(data->text());
}

void EditBox::selectAll() {
  CatchUp();
  CommitComposition();
  document_.Select(0, document_.size());
  // Changed(false): the caret lands at the end of the text, but the view stays where the user was.
  Changed(false);
  OfferSelection();
}

QString EditBox::Selected() const {
  return Decoded(document_.Selected());
}

// As the platform's other text fields do: a selection is offered to be pasted with the middle button.
void EditBox::OfferSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Only on platforms with a selection clipboard, for example X11's primary selection; elsewhere
  // this does nothing.
  if (hasSelection() && clipboard->supportsSelection()) clipboard->setText(Selected(), QClipboard::Selection);
}

// ---- the view ----------------------------------------------------------------------------------------

// The scroll bar counts lines: its value is the line at the top of the view, and its end is the line
// at the top when the last row of the text is at the bottom.
void EditBox::UpdateScrollBar() {
  ++syncingScrollBar_;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(view_.LastTop().line));
  bar->setPageStep(view_.RowsInView());
  bar->setValue(static_cast<int>(view_.Top().line));
  --syncingScrollBar_;
  viewport()->update();
}

void EditBox::ScrollTo(BoxView::Place top) {
  // Changed(false), so the caret stays where it is even when it leaves the view.
  view_.ScrollTo(top);
  Changed(false);
}

void EditBox::scrollContentsBy(int, int) {
  // Changes made by UpdateScrollBar itself are not the user's scroll.
  if (syncingScrollBar_ > 0) return;
  // The bar's value is read before CatchUp, because CatchUp resets the bar to the top it reveals
  // and would lose the line the user scrolled to.
  const auto line = static_cast<std::size_t>(verticalScrollBar()->value());
  CatchUp();
  ScrollTo({line, 0, 0});
}

void EditBox::paintEvent(QPaintEvent*) {
  view_.Trim();
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  // Without focus the selection takes the inactive colours, as other widgets do.
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const std::size_t from = document_.SelectionStart();
  const std::size_t to = document_.SelectionEnd();
  const std::size_t caret = document_.caret();
  const BoxText& lines = document_.text();
  const std::size_t caretLine = lines.LineOf(caret);
  const std::size_t caretPiece = view_.PieceOf(caretLine, caret);
  // A selected line break is drawn as one blank this wide.
  const qreal breakWidth = fontMetrics().horizontalAdvance(QLatin1Char(' '));
  const QRectF clip = viewport()->rect();
  view_.ForEachPieceInView([&](std::size_t line, std::size_t piece, const BoxView::ShownPiece& shown,
                               QPointF origin) {
    // start and end are byte positions of the piece in the text; the last entry of byteOf is the
    // piece's length from its start.
    const std::size_t start = lines.LineStart(line) + shown.start;
    const std::size_t end = start + shown.byteOf.back();
    QList<QTextLayout::FormatRange> selections;
    // The selection is cut to the piece before it becomes layout indices. For a piece over bytes
    // 100 to 160 and a selection from 150 to 300, the highlight runs from the index of 150 to the
    // piece's end.
    if (from < to && from <= end && to > start) {
      const int first = view_.IndexIn(shown, line, std::max(from, start));
      const int last = view_.IndexIn(shown, line, std::min(to, end));
      selections.append({first, last - first, selected});
    }
    shown.layout.draw(&painter, origin, selections, clip);
    // A selected line break shows as a selected blank behind the line's last row, so a selected empty
    // line can be seen, as in the platform's boxes.
    if (from <= end && to > end && end == lines.LineEnd(line) && line + 1 < lines.LineCount()) {
      const QTextLine row = shown.layout.lineAt(shown.layout.lineCount() - 1);
      const qreal x = origin.x() + row.cursorToX(row.textStart() + row.textLength());
      painter.fillRect(QRectF(x, origin.y() + row.y(), breakWidth, row.height()), selected.background());
    }
    // The drop caret is drawn only in the one piece that holds dropAt_.
    if (dropShown_ && lines.LineOf(dropAt_) == line && view_.PieceOf(line, dropAt_) == piece) {
      shown.layout.drawCursor(&painter, origin, view_.IndexIn(shown, line, dropAt_), 1);
    }
    if (line == caretLine && piece == caretPiece && caretShown_ && hasFocus()) {
      int index = view_.IndexIn(shown, line, caret);
      // The composition is laid out inside the line at the caret, so the caret moves on by the
      // composition's own cursor.
      if (view_.Composing()) index += view_.CompositionCursor();
      shown.layout.drawCursor(&painter, origin, index, 1);
    }
  });
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The pending follow is done before the new size changes the rows.
  CatchUp();
  view_.SetSize(viewport()->width(), viewport()->height());
  Changed(false);
}

void EditBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Both font and style changes alter text metrics, so the view takes the font again and lays out
  // anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    view_.SetFont(font());
    Changed(false);
  }
}

// Fine wheels and touchpads send parts of a notch (15 or 40 of its 120 units) or pixels: the parts add
// up to rows as in the platform's scroll areas, pixels count by the height of a row; a turn the other
// way starts afresh.
void EditBox::wheelEvent(QWheelEvent* event) {
  CatchUp();
  const QPoint pixels = event->pixelDelta();
  const int angle = event->angleDelta().y();
  // An event with no vertical part, such as a sideways touchpad swipe, is left to the parents.
  if (pixels.y() == 0 && angle == 0) {
    event->ignore();
    return;
  }
  // A turn away from the user scrolls up. A 120-unit notch with 3 wheel scroll lines gives -3
  // rows; 10 pixels with a row spacing of 20 give -0.5.
  const qreal rows = pixels.y() != 0 ? -pixels.y() / view_.RowSpacing()
                                     : -angle / 120.0 * QApplication::wheelScrollLines();
  if ((rows < 0) != (wheelRows_ < 0)) wheelRows_ = 0;
  wheelRows_ += rows;
  // The cast cuts toward zero: -1.5 rows scroll one row up and keep -0.5 for the next event.
  const int whole = static_cast<int>(wheelRows_);
  wheelRows_ -= whole;
  if (whole != 0) ScrollTo(view_.Moved(view_.Top(), whole));
  event->accept();
}

// ---- the caret -------------------------------------------------------------------------------------

void EditBox::RestartBlink() {
  caretShown_ = true;
  // Each phase of the blink is half the flash time. A flash time of 0 stops the blink and leaves
  // the caret shown.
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
  // The triple-click timer only marks a time window: its expiry just closes it.
  if (event->timerId() == tripleClick_.timerId()) {
    tripleClick_.stop();
    return;
  }
  if (event->timerId() == autoScroll_.timerId()) {
    const int height = viewport()->height();
    // Auto-scrolling stops as soon as the pointer is back inside the viewport vertically.
    if (lastMouse_.y() >= 0 && lastMouse_.y() < height) {
      autoScroll_.stop();
      return;
    }
    // One row each 50 ms toward the pointer, then the selection follows a point clamped to the
    // first or last visible row.
    view_.ScrollTo(view_.Moved(view_.Top(), lastMouse_.y() < 0 ? -1 : 1));
    MoveCaret(view_.PositionAtPoint(QPoint(lastMouse_.x(), std::clamp(lastMouse_.y(), 0, height - 1))), true);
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
  // The caret is hidden because paintEvent only draws it with focus.
  blink_.stop();
  viewport()->update();
}

void EditBox::MoveCaret(std::size_t position, bool keepAnchor) {
  CatchUp();
  // With keepAnchor the anchor stays and the selection grows or shrinks; otherwise the selection
  // is dropped.
  document_.Select(keepAnchor ? document_.anchor() : position, position);
  Changed(true);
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
    // The selecting variant is tried first: it carries Shift on top of the plain move's keys.
    const bool select = event->matches(move.select);
    if (!select && !event->matches(move.move)) continue;
    // A composition is committed before the caret leaves it.
    CommitComposition();
    const QKeySequence::StandardKey key = move.move;
    const bool vertical = key == QKeySequence::MoveToNextLine || key == QKeySequence::MoveToPreviousLine ||
                          key == QKeySequence::MoveToNextPage || key == QKeySequence::MoveToPreviousPage;
    // Only moves across rows keep wantedX_; any other move ends the run.
    if (!vertical) wantedX_ = -1;
    // A page is one row less than the view, so one row stays in sight: 20 rows move by 19, and a
    // view of one row or less still moves by 1.
    const int page = std::max(1, view_.RowsInView() - 1);
    const std::size_t caret = document_.caret();
    std::size_t to = caret;
    switch (key) {
      case QKeySequence::MoveToNextChar:
        // An unshifted step to the right with a selection moves the caret to the selection's end
        // instead of stepping.
        to = !select && hasSelection() ? document_.SelectionEnd()
                                       : view_.CharacterStep(caret, 1, QTextLayout::SkipCharacters);
        break;
      case QKeySequence::MoveToPreviousChar:
        to = !select && hasSelection() ? document_.SelectionStart()
                                       : view_.CharacterStep(caret, -1, QTextLayout::SkipCharacters);
        break;
      case QKeySequence::MoveToNextWord:
        to = view_.CharacterStep(caret, 1, QTextLayout::SkipWords);
        break;
      case QKeySequence::MoveToPreviousWord:
        to = view_.CharacterStep(caret, -1, QTextLayout::SkipWords);
        break;
      case QKeySequence::MoveToNextLine:
        to = view_.RowStep(caret, 1, wantedX_);
        break;
      case QKeySequence::MoveToPreviousLine:
        to = view_.RowStep(caret, -1, wantedX_);
        break;
      case QKeySequence::MoveToNextPage:
        // The view scrolls by the page first, and the caret then steps the same number of rows, so
        // the caret keeps its place on the screen.
        view_.ScrollTo(view_.Moved(view_.Top(), page));
        to = view_.RowStep(caret, page, wantedX_);
        break;
      case QKeySequence::MoveToPreviousPage:
        view_.ScrollTo(view_.Moved(view_.Top(), -page));
        to = view_.RowStep(caret, -page, wantedX_);
        break;
      case QKeySequence::MoveToStartOfLine:
        to = view_.RowEdge(caret, false);
        break;
      case QKeySequence::MoveToEndOfLine:
        to = view_.RowEdge(caret, true);
        // Where the wrap ended the row, its end is where the next row begins, and a caret there stands on
        // the next row: it stays before the row's last character (mostly the blank the wrap broke at).
        if (to < document_.text().LineEnd(document_.text().LineOf(caret)) && to > caret) {
          to = view_.CharacterStep(to, -1, QTextLayout::SkipCharacters);
        }
        break;
      case QKeySequence::MoveToStartOfDocument:
        to = 0;
        break;
      default:
        // The one entry left in the table is MoveToEndOfDocument.
        to = document_.size();
        break;
    }
    MoveCaret(to, select);
    return true;
  }
  return false;
}

bool EditBox::EditByKey(QKeyEvent* event) {
  const std::size_t caret = document_.caret();
  // The standard shortcuts are matched before typed text, so their keys never insert characters.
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
    // "\n" becomes CR LF in TypedText, and the edit counts as typed by key.
    ReplaceSelection(QStringLiteral("\n"), true);
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    if (hasSelection()) {
      ReplaceSelection(QString());
    } else {
      // Without a selection, one character step back from the caret is deleted.
      UserReplace(view_.CharacterStep(caret, -1, QTextLayout::SkipCharacters), caret, {});
    }
  } else if (event->matches(QKeySequence::Delete)) {
    if (hasSelection()) {
      ReplaceSelection(QString());
    } else {
      UserReplace(caret, view_.CharacterStep(caret, 1, QTextLayout::SkipCharacters), {});
    }
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // With a selection, the range from the anchor to the caret is deleted, which is the selection
    // itself.
    UserReplace(hasSelection() ? document_.anchor() : view_.CharacterStep(caret, -1, QTextLayout::SkipWords), caret,
                {});
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    UserReplace(hasSelection() ? document_.anchor() : view_.CharacterStep(caret, 1, QTextLayout::SkipWords), caret,
                {});
  } else if (IsTypedText(event->text()) && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    ReplaceSelection(event->text(), true);
  } else {
    return false;
  }
  return true;
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  // A follow that is still pending is done first, so the move or edit starts from the view as it
  // will be shown.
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
  return false;
}

bool EditBox::event(QEvent* event) {
  // The keys that the box takes are not the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes these keys come to keyPressEvent as key presses instead of
    // firing the window's actions for them. Every other key passes on.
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

void EditBox::CommitComposition() {
  if (!view_.Composing()) return;
  QGuiApplication::inputMethod()->commit();
  // An input method that commits at once has already sent its commit through inputMethodEvent,
  // which cleared the composition; in that case the reset below is skipped.
  if (!view_.Composing()) return;
  // Not every input method commits when asked (fcitx5 does not), but those commit what they hold when
  // they are reset; the box stops drawing the composition and takes what comes. It never puts the
  // composition in itself: an input method that commits later would put it in twice.
  view_.SetComposition(0, {}, 0, {});
  if (hasFocus()) QGuiApplication::inputMethod()->reset();
  // Changed(false): the composition left the caret's line, and the view does not move.
  Changed(false);
}

void EditBox::ForgetComposition() {
  if (!view_.Composing()) return;
  view_.SetComposition(0, {}, 0, {});
  // No Changed here; the one caller, SetText, calls Changed itself.
  if (hasFocus()) QGuiApplication::inputMethod()->reset();
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  CatchUp();
  // The composition is drawn at the caret; its line is laid out anew with or without it.
  view_.SetComposition(0, {}, 0, {});
  bool committed = false;
  // A commit string or a replacement range means an edit; a pure preedit update skips it.
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    std::size_t from = document_.SelectionStart();
    std::size_t to = document_.SelectionEnd();
    // With a selection the selection is replaced. Otherwise the replacement range counts from the
    // caret's index in its piece: for the caret at index 5, start -2 and length 2, indices 3 to 5
    // give way to the commit string.
    if (event->replacementLength() > 0 && !hasSelection()) {
      const std::size_t caret = document_.caret();
      const std::size_t line = document_.text().LineOf(caret);
      const std::size_t piece = view_.PieceOf(line, caret);
      const int index = view_.IndexIn(view_.Shown(line, piece), line, caret);
      from = view_.PositionAt(line, piece, index + event->replacementStart());
      to = view_.PositionAt(line, piece, index + event->replacementStart() + event->replacementLength());
    }
    // The edit goes through document_.Replace directly, since CatchUp already ran above.
    committed = document_.Replace(from, to, TypedText(event->commitString()));
  }
  const QString composition = event->preeditString();
  // Without a Cursor attribute, the composition's cursor sits at its end.
  int cursor = static_cast<int>(composition.size());
  QList<QTextLayout::FormatRange> formats;
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) cursor = attribute.start;
    if (attribute.type != QInputMethodEvent::TextFormat) continue;
    const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
    if (format.isValid()) formats.append({attribute.start, attribute.length, format});
  }
  // An input method that sends no formats still gets its composition underlined across all of it.
  if (!composition.isEmpty() && formats.isEmpty()) {
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    formats.append({0, static_cast<int>(composition.size()), underlined});
  }
  view_.SetComposition(document_.caret(), composition, cursor, formats);
  // The column for vertical moves is dropped only when text was committed; a preedit alone keeps
  // it.
  if (committed) wantedX_ = -1;
  Changed(true);
  // textChanged comes after Changed, so listeners see the box already updated.
  if (committed) emit textChanged();
  event->accept();
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The input method sees the piece of the line that holds the caret: the line, unless it is very long.
  const std::size_t caret = document_.caret();
  const std::size_t anchor = document_.anchor();
  const std::size_t line = document_.text().LineOf(caret);
  const BoxView::ShownPiece& shown = view_.ShownAt(caret);
  // The two pieces are compared by address: only when the anchor lies in the caret's piece are its
  // index and the selection given. Otherwise the anchor is reported at the caret, so no index
  // falls outside the surrounding text.
  const bool anchorHere = &view_.ShownAt(anchor) == &shown;
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // The view works in viewport coordinates; the input method wants the widget's, hence the
      // shift by the viewport's position.
      return view_.CaretRect(caret).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints());
    case Qt::ImSurroundingText:
      return shown.layout.text();
    case Qt::ImCursorPosition:
      return view_.IndexIn(shown, line, caret);
    case Qt::ImAnchorPosition:
      return view_.IndexIn(shown, line, anchorHere ? anchor : caret);
    case Qt::ImCurrentSelection:
      return anchorHere ? Selected() : QString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- the mouse -------------------------------------------------------------------------------------

void EditBox::mousePressEvent(QMouseEvent* event) {
  CatchUp();
  CommitComposition();
  const QPoint point = event->position().toPoint();
  const std::size_t position = view_.PositionAtPoint(point);
  if (event->button() == Qt::LeftButton) {
    wantedX_ = -1;
    lastMouse_ = point;
    pressedAt_ = point;
    // A press within the drag distance of the double click, while its window is open, is the third
    // click.
    if (tripleClick_.isActive() &&
        (point - doubleClickedAt_).manhattanLength() < QApplication::startDragDistance()) {
      tripleClick_.stop();
      const BoxText& lines = document_.text();
      const std::size_t line = lines.LineOf(position);
      // The selection runs to the start of the next line, so its line break is included; in "ab"
      // CR LF "cd" a triple click on the first line selects bytes 0 to 4. The last line has no
      // break and ends at its end.
      document_.Select(lines.LineStart(line), line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : lines.LineEnd(line));
      Changed(true);
      OfferSelection();
      event->accept();
      return;
    }
    // A press in the selection keeps it: the pointer may drag it away.
    mayDrag_ = hasSelection() && !(event->modifiers() & Qt::ShiftModifier) &&
               position >= document_.SelectionStart() && position < document_.SelectionEnd();
    selecting_ = !mayDrag_;
    // A press that may start a drag leaves the caret alone until release or drag.
    if (!mayDrag_) MoveCaret(position, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    // The offered text is pasted at the point pressed, replacing nothing, since MoveCaret drops
    // the selection first.
    const QString offered = QGuiApplication::clipboard()->text(QClipboard::Selection);
    MoveCaret(position, false);
    if (!offered.isEmpty()) ReplaceSelection(offered);
  }
  event->accept();
}

void EditBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  if (mayDrag_) {
    // Past the drag distance from the press, the drag starts; until then the press may still be a
    // click.
    if ((point - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) StartDrag();
    return;
  }
  if (!selecting_) return;
  lastMouse_ = point;
  MoveCaret(view_.PositionAtPoint(lastMouse_), true);
  if (lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height()) {
    // Auto-scroll starts once when the pointer leaves above or below; timerEvent stops it.
    if (!autoScroll_.isActive()) autoScroll_.start(50, this);
  }
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press in the selection that did not become a drag is a click.
  if (mayDrag_) MoveCaret(view_.PositionAtPoint(event->position()), false);
  mayDrag_ = false;
  selecting_ = false;
  autoScroll_.stop();
  // Each release offers the selection, whatever made it.
  OfferSelection();
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CommitComposition();
  // A pending drag from the first press of the double click is cancelled.
  mayDrag_ = false;
  SelectWordAt(view_.PositionAtPoint(event->position()));
  OfferSelection();
  doubleClickedAt_ = event->position().toPoint();
  // The triple-click window is as long as the double-click interval.
  tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
}

// ---- drag and drop -----------------------------------------------------------------------------------

// The selection goes as text; moved into another program it leaves this box, moved within the box the
// drop moves it (dropEvent), copied (Ctrl held) it stays.
void EditBox::StartDrag() {
  // Cleared first so that no further moves start a second drag.
  mayDrag_ = false;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setText(Selected());
  drag->setMimeData(data);
  const std::size_t from = document_.SelectionStart();
  const std::size_t to = document_.SelectionEnd();
  // The bytes are copied before exec, since the text may change while the drag runs.
  const Text dragged = Text(document_.Selected());
  droppedHere_ = false;
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // The drag ran an event loop of its own, in which a worker may have set the box anew.
  if (action == Qt::MoveAction && !droppedHere_ && to <= document_.size() &&
      document_.bytes().compare(from, to - from, dragged) == 0) {
    UserReplace(from, to, {});
  }
}

void EditBox::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry text are taken.
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void EditBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  dropAt_ = view_.PositionAtPoint(event->position());
  // Not into the selection that is being dragged.
  const bool intoItself = event->source() == this && dropAt_ > document_.SelectionStart() &&
                          dropAt_ < document_.SelectionEnd();
  dropShown_ = !intoItself;
  viewport()->update();
  if (intoItself) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void EditBox::dragLeaveEvent(QDragLeaveEvent*) {
  dropShown_ = false;
  viewport()->update();
}

// A drop is one edit of the user: one step of undo, one change of the text. A move within the box
// replaces the span from the selection to the drop with the same bytes in their new order.
void EditBox::dropEvent(QDropEvent* event) {
  dropShown_ = false;
  CatchUp();
  CommitComposition();
  const std::size_t at = view_.PositionAtPoint(event->position());
  // Text from outside is encoded; a move within the box uses the raw bytes instead and leaves this
  // unused.
  const Text inserted = TypedText(event->mimeData()->text());
  const std::size_t from = document_.SelectionStart();
  const std::size_t to = document_.SelectionEnd();
  const bool move = event->source() == this && event->dropAction() == Qt::MoveAction && hasSelection();
  // A drop at either edge or inside the selection would leave the text as it is, so it is refused.
  if (move && at >= from && at <= to) {
    event->ignore();
    viewport()->update();
    return;
  }
  if (move) {
    const std::string_view bytes = document_.bytes();
    const std::string_view selected = bytes.substr(from, to - from);
    const std::size_t spanFrom = std::min(at, from);
    const std::size_t spanTo = std::max(at, to);
    // For "abcdef" with "bc" (1 to 3) selected and a drop at 5, the span is 1 to 5, the moved
    // bytes are "de" + "bc", and the text becomes "adebcf".
    Text moved = at < from ? Text(selected) + Text(bytes.substr(at, from - at))
                           : Text(bytes.substr(to, at - to)) + Text(selected);
    // Set before the edit, so StartDrag does not delete the source a second time.
    droppedHere_ = true;
    UserReplace(spanFrom, spanTo, moved);
    // A drop after the selection shifts back by the selection's size: in the example above, start
    // is 5 - 2 = 3, and "bc" at 3 to 5 is selected again.
    const std::size_t start = at < from ? at : at - selected.size();
    document_.Select(start, start + selected.size());
  } else {
    UserReplace(at, at, inserted);
    // The inserted bytes end up selected, with the caret at their end.
    document_.Select(at, at + inserted.size());
  }
  Changed(true);
  event->acceptProposedAction();
}

void EditBox::SelectWordAt(std::size_t position) {
  const std::size_t line = document_.text().LineOf(position);
  const std::size_t piece = view_.PieceOf(line, position);
  const BoxView::ShownPiece& shown = view_.Shown(line, piece);
  const QString characters = shown.layout.text();
  const int index = view_.IndexIn(shown, line, position);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, characters);
  words.setPosition(index);
  int start = index;
  // An index inside a word, or at a word's end, searches back for the word's start; an index at a
  // word's start keeps it. In "foo bar" an index of 5 gives 4 to 7, an index of 3 gives 0 to 3,
  // and an index of 4 gives 4 to 7.
  if (!words.isAtBoundary() || (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) {
    start = words.toPreviousBoundary();
    words.setPosition(index);
  }
  int end = words.toNextBoundary();
  // A search that finds no boundary returns -1, which becomes the piece's start or end.
  if (start < 0) start = 0;
  if (end < 0) end = static_cast<int>(characters.size());
  document_.Select(view_.PositionAt(line, piece, start), view_.PositionAt(line, piece, end));
  Changed(true);
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selection = hasSelection();
  // Read once to enable Paste; paste() reads the clipboard again when chosen.
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  menu.addAction(MenuText("&Undo", QKeySequence::Undo), this, &EditBox::undo)->setEnabled(document_.CanUndo());
  menu.addAction(MenuText("&Redo", QKeySequence::Redo), this, &EditBox::redo)->setEnabled(document_.CanRedo());
  menu.addSeparator();
  menu.addAction(MenuText("Cu&t", QKeySequence::Cut), this, &EditBox::cut)->setEnabled(selection);
  menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, &EditBox::copy)->setEnabled(selection);
  menu.addAction(MenuText("&Paste", QKeySequence::Paste), this, &EditBox::paste)
      ->setEnabled(offered != nullptr && offered->hasText());
  // Delete has no standard shortcut, so its label is translated without one.
  menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this,
                 [this] { ReplaceSelection(QString()); })
      ->setEnabled(selection);
  menu.addSeparator();
  menu.addAction(MenuText("Select All", QKeySequence::SelectAll), this, &EditBox::selectAll)
      ->setEnabled(document_.size() > 0);
  // exec blocks until the menu closes, and the chosen action's slot runs within it.
  menu.exec(event->globalPos());
}
