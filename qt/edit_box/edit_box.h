#pragma once
// The multi-line edit box of the windows (the seed box, the result box, the configuration box). It holds
// its text as the GBK bytes that the rest of the system reads and writes and lays out only the lines it
// shows, so a box of millions of lines is set, appended to and read back in time and memory that grow
// with the bytes, not with the lines. A QPlainTextEdit made a text block and a line layout of every
// line, which cost seconds and half a kilobyte a line (docs/decisions.md).
//
// Three parts: the document (qt/edit_box/box_document.h: bytes, lines, caret, undo, no Qt), the view
// (qt/edit_box/box_view.h: laid-out lines, rows, points, the top row) and this widget, which turns the
// events of the window system into calls of the two. What screen readers have of the box is in
// qt/edit_box/edit_box_accessible.h.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <string_view>

#include "qt/edit_box/box_document.h"
#include "qt/edit_box/box_view.h"
#include "qt/edit_box/edit_box_accessible.h"
#include "text/text.h"

class EditBox final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit EditBox(QWidget* parent = nullptr);
  ~EditBox() override;

  // The whole text, GBK with CR LF between lines, the user's edits included.
  const Text& text() const { return document_.bytes(); }
  // Replaces the whole text: caret at the start, nothing selected, the view at the top, no undo.
  // Signals nothing: the caller raises the box's event.
  void SetText(Text text);
  // Puts the bytes at the end: the selection is dropped, the caret stays behind them and the view
  // follows it. Not undone by undo. Signals nothing.
  void Append(std::string_view bytes);

  // Byte positions in text(): the caret, and the other end of the selection (the caret when none).
  std::size_t caretPosition() const { return document_.caret(); }
  std::size_t anchorPosition() const { return document_.anchor(); }
  bool hasSelection() const { return document_.HasSelection(); }

  const BoxDocument& document() const { return document_; }
  const BoxView& view() const { return view_; }
  const EditBoxAccessibility& accessibility() const { return accessibility_; }

  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void selectAll();

  // The user's edit by other means than keys (a screen reader): the bytes [from, to) give way to `text`
  // (its line breaks become CR LF) as a paste makes it: recorded for undo, the caret behind it, one
  // textChanged.
  void ReplaceByUser(std::size_t from, std::size_t to, const QString& text);
  // The user's selection from `anchor` to `caret` (the same place: only the caret), each at its caret
  // place; the view follows the caret.
  void SelectByUser(std::size_t anchor, std::size_t caret);
  // Scrolls as little as brings the row of `position` into view; the caret stays.
  void ScrollToShow(std::size_t position);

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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // After every change of the text, the caret, the selection or the view: the scroll bar, the painting,
  // the caret's blink and the input method follow; the view brings the caret into sight when `reveal`.
  void Changed(bool reveal);
  void UpdateScrollBar();
  void ScrollTo(BoxView::Place top);
  void FollowAppends();
  void FollowNow();
  // Brings the view up to the appends that it has not followed yet; the user acts on the box as it is.
  void CatchUp();

  void MoveCaret(std::size_t position, bool keepAnchor);
  bool MoveByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  // The user's edit of [from, to): recorded for undo, the caret behind it, one textChanged.
  void UserReplace(std::size_t from, std::size_t to, std::string_view inserted, bool typed = false);
  void ReplaceSelection(const QString& typed, bool typedByKey = false);
  void SelectWordAt(std::size_t position);
  QString Selected() const;
  void OfferSelection();
  void RestartBlink();
  void ForgetComposition();
  // Before the user moves the caret or clicks: the input method is asked to commit a composition under
  // way, as the platform's boxes ask it; one that still composes then is reset.
  void CommitComposition();
  void StartDrag();

  BoxDocument document_;
  BoxView view_{document_};
  EditBoxAccessibility accessibility_{*this, document_};
  qreal wantedX_ = -1;  // where moving up and down aims, kept over a run of such moves
  int syncingScrollBar_ = 0;

  bool caretShown_ = false;
  QBasicTimer blink_;
  bool selecting_ = false;
  qreal wheelRows_ = 0;  // the part of a row that the wheel has turned and not yet scrolled
  // A triple click: a press soon after a double click, where it was, selects the line.
  QBasicTimer tripleClick_;
  QPoint doubleClickedAt_;
  // A press in the selection may begin a drag: from there, once the pointer has moved far enough.
  bool mayDrag_ = false;
  QPoint pressedAt_;
  bool droppedHere_ = false;   // the drag that this box started was dropped into it
  std::size_t dropAt_ = 0;     // where a drag over the box would drop, shown as a caret
  bool dropShown_ = false;
  QPoint lastMouse_;
  QBasicTimer autoScroll_;
  QBasicTimer follow_;      // runs while appends wait for the view to follow them
  QElapsedTimer followed_;  // since the view last followed
};
