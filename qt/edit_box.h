#pragma once
// The multi-line edit box of the windows (the seed box, the result box, the configuration box). It holds
// its text as the GBK bytes that the rest of the system reads and writes (qt/box_text.h) and lays out
// only the lines it shows, so a box of millions of lines is set, appended to and read back in time and
// memory that grow with the bytes, not with the lines. A QPlainTextEdit made a text block and a line
// layout of every line, which cost seconds and half a kilobyte a line (docs/decisions.md).
//
// What the user has of an edit box: typing, input methods, paste, cut, copy and delete, selection with
// the mouse and the keyboard, a double click that selects a word, the caret moving by character, word,
// line and page, wrapped long lines, scrolling by wheel, scroll bar and keyboard, the context menu, and
// undo and redo of the user's own edits.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "qt/box_text.h"

class EditBox final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit EditBox(QWidget* parent = nullptr);
  ~EditBox() override;

  // The whole text, GBK with CR LF between lines, the user's edits included.
  const Text& text() const { return text_.bytes(); }
  // Replaces the whole text: caret at the start, nothing selected, the view at the top, no undo.
  // Signals nothing: the caller raises the box's event.
  void SetText(Text text);
  // Puts the bytes at the end: the selection is dropped, the caret stays behind them and the view
  // follows it. Not undone by undo. Signals nothing.
  void Append(std::string_view bytes);

  // Byte positions in text(): the caret, and the other end of the selection (the caret when none).
  std::size_t caretPosition() const { return caret_; }
  std::size_t anchorPosition() const { return anchor_; }
  bool hasSelection() const { return caret_ != anchor_; }

  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void selectAll();

 signals:
  // Once for every change that the user makes to the text: a typed or committed character, a deletion,
  // a paste, a cut, an undo or a redo.
  void textChanged();

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // One line as shown: its characters laid out at the width of the box, and for every position in
  // them the byte offset in the line's bytes (one more entry for the end).
  struct ShownLine {
    QTextLayout layout;
    std::vector<std::size_t> byteOf;
  };
  // A visual line: the line and which of its wrapped lines.
  struct Place {
    std::size_t line = 0;
    int row = 0;
    auto operator<=>(const Place&) const = default;
  };
  // One step of the user's editing: at `position`, `removed` gave way to `inserted`.
  struct Edit {
    std::size_t position;
    Text removed;
    Text inserted;
  };

  ShownLine& Shown(std::size_t line) const;
  void ForgetShownFrom(std::size_t line);
  int IndexIn(const ShownLine& shown, std::size_t line, std::size_t position) const;
  std::size_t PositionAt(std::size_t line, int index) const;
  Place PlaceOf(std::size_t position) const;
  qreal RowHeight(Place place) const;
  bool Next(Place& place) const;
  bool Previous(Place& place) const;
  Place Moved(Place place, int rows) const;
  // The top of the view when `bottom` is the last row that it shows whole.
  Place TopFor(Place bottom) const;
  Place LastPlace() const;
  qreal ViewHeight() const;

  void ScrollTo(Place top);
  void UpdateScrollBar();
  void EnsureCaretVisible();
  void FollowAppends();
  void FollowNow();
  // Brings the view up to the appends that it has not followed yet; the user acts on the box as it is.
  void CatchUp();
  // Calls `visit(line, shown, origin)` for every line in view, top to bottom; the layout is drawn at
  // `origin`.
  template <typename Visit>
  void ForEachLineInView(Visit visit) const;
  std::size_t PositionAtPoint(QPoint point) const;
  QRectF CaretRect() const;

  void MoveCaret(std::size_t position, bool keepAnchor);
  std::size_t CharacterStep(std::size_t position, int direction, QTextLayout::CursorMode mode) const;
  std::size_t RowStep(std::size_t position, int rows);
  std::size_t RowEdge(std::size_t position, bool end) const;
  bool MoveByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  // Replaces [from, to) with `inserted` as the user's edit: recorded for undo, the caret behind it,
  // one textChanged. Nothing happens when nothing would change.
  void UserReplace(std::size_t from, std::size_t to, std::string_view inserted);
  void ReplaceSelection(const QString& typed);
  // The place nearest `position` at or after it where the caret may stand: where a character begins, or
  // the end of a line, never between the CR and the LF of a line break.
  std::size_t CaretPlace(std::size_t position) const;
  void PlaceCaret(std::size_t anchor, std::size_t caret);
  void Apply(std::size_t from, std::size_t to, std::string_view inserted);
  void SelectWordAt(std::size_t position);
  QString Selected() const;
  void OfferSelection();
  void RestartBlink();
  void ForgetPreedit();

  BoxText text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  qreal wantedX_ = -1;  // where moving up and down aims, kept over a run of such moves
  Place top_;
  mutable std::map<std::size_t, std::unique_ptr<ShownLine>> shown_;
  int syncingScrollBar_ = 0;

  std::vector<Edit> edits_;
  std::size_t editsDone_ = 0;  // edits_[0, editsDone_) can be undone, the rest redone

  QString preedit_;
  int preeditCursor_ = 0;
  QList<QTextLayout::FormatRange> preeditFormats_;

  bool caretShown_ = false;
  QBasicTimer blink_;
  bool selecting_ = false;
  QPoint lastMouse_;
  QBasicTimer autoScroll_;
  QBasicTimer follow_;      // runs while appends wait for the view to follow them
  QElapsedTimer followed_;  // since the view last followed
};
