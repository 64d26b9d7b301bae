#include "qt/edit_box/edit_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

#include "qt/edit_box/edit_box.h"
#include "text/gbk_codec.h"

namespace {

QString FromCharacters(const std::u16string& characters) {
  return QString::fromUtf16(characters.data(), static_cast<qsizetype>(characters.size()));
}

// Offsets cross Qt's interfaces as int; a box of more characters than an int holds shows its first ones.
int ToInt(std::size_t offset) {
  return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}

// Characters [start, end) of the box; -1, -1 where there is no such item.
struct Span {
  int start = -1;
  int end = -1;
};

// The item of `text` at `index` by Qt's own rule for words and sentences: it runs from the boundary
// that starts or ends an item at or before `index` to the next such boundary.
Span ItemIn(const QString& text, int index, QTextBoundaryFinder::BoundaryType type) {
  const auto edge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
  QTextBoundaryFinder finder(type, text);
  finder.setPosition(index);
  while (finder.position() > 0 && !(finder.isAtBoundary() && (finder.boundaryReasons() & edge))) {
    if (finder.toPreviousBoundary() < 0) finder.setPosition(0);
  }
  const int start = finder.position();
  int end = finder.toNextBoundary();
  while (end >= 0 && end < text.size() && !(finder.boundaryReasons() & edge)) end = finder.toNextBoundary();
  return {start, end < 0 ? static_cast<int>(text.size()) : end};
}

class EditBoxInterface final : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
 public:
  explicit EditBoxInterface(EditBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // The box has no caption of its own: the group box around it says what it holds.
  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name || !box()->accessibleName().isEmpty()) return QAccessibleWidget::text(type);
    for (QWidget* around = box()->parentWidget(); around != nullptr; around = around->parentWidget()) {
      if (auto* group = qobject_cast<QGroupBox*>(around)) return group->title();
    }
    return {};
  }

  // The text is the box's whole content: the viewport and the scroll bar are not parts of their own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // ---- the text ----

  int characterCount() const override { return ToInt(Characters().Count()); }

  QString text(int startOffset, int endOffset) const override {
    const std::size_t from = Position(startOffset);
    const std::size_t to = Position(endOffset);
    if (to <= from) return {};
    return FromCharacters(DecodeGbk(std::string_view(box()->text()).substr(from, to - from)));
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    return Answer(SpanAt(offset, type), startOffset, endOffset);
  }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    const Span at = SpanAt(offset, type);
    if (at.start <= 0) return Answer({at.start, at.start}, startOffset, endOffset);
    return Answer(SpanAt(at.start - 1, type), startOffset, endOffset);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    const Span at = SpanAt(offset, type);
    if (at.start < 0 || at.end >= characterCount()) return Answer({at.end, at.end}, startOffset, endOffset);
    return Answer(SpanAt(at.end, type), startOffset, endOffset);
  }

  QString attributes(int, int* startOffset, int* endOffset) const override {
    // One plain text: a single run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // ---- caret and selection ----

  int cursorPosition() const override { return ToInt(Characters().OffsetOf(box()->caretPosition())); }

  void setCursorPosition(int position) override {
    const std::size_t at = Position(position);
    box()->SelectByUser(at, at);
  }

  int selectionCount() const override { return box()->hasSelection() ? 1 : 0; }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !box()->hasSelection()) return;
    *startOffset = ToInt(Characters().OffsetOf(box()->document().SelectionStart()));
    *endOffset = ToInt(Characters().OffsetOf(box()->document().SelectionEnd()));
  }

  // The box has one selection: adding one replaces it.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    box()->SelectByUser(Position(startOffset), Position(endOffset));
  }

  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    box()->SelectByUser(box()->caretPosition(), box()->caretPosition());
  }

  // ---- places on the screen ----

  // Only characters in view have a place. A character runs from the caret before it to the caret
  // behind it; the last one of a wrapped row is as wide as the font draws it, and a line break and the
  // end of the text have no width.
  QRect characterRect(int offset) const override {
    const std::size_t position = Position(offset);
    const QRectF caret = box()->view().CaretRect(position);
    if (caret.isEmpty()) return {};
    qreal width = 0;
    const QString character = text(offset, offset + 1);
    if (!character.isEmpty() && character != QLatin1String("\n")) {
      const QRectF behind = box()->view().CaretRect(box()->document().NextCaretPlace(position));
      width = behind.top() == caret.top() && behind.left() > caret.left()
                  ? behind.left() - caret.left()
                  : QFontMetricsF(box()->font()).horizontalAdvance(character);
    }
    const QPoint topLeft(qRound(caret.left()), qRound(caret.top()));
    return QRect(box()->viewport()->mapToGlobal(topLeft), QSize(qRound(width), qRound(caret.height())));
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    if (!box()->viewport()->rect().contains(local)) return -1;
    return ToInt(Characters().OffsetOf(box()->view().PositionAtPoint(local)));
  }

  void scrollToSubstring(int startIndex, int) override { box()->ScrollToShow(Position(startIndex)); }

  // ---- edits, as the user's own ----

  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

  void replaceText(int startOffset, int endOffset, const QString& text) override {
    box()->ReplaceByUser(Position(startOffset), Position(endOffset), text);
  }

 private:
  EditBox* box() const { return static_cast<EditBox*>(widget()); }
  const BoxCharacters& Characters() const { return box()->accessibility().characters(); }

  // The byte where the character at `offset` begins; -1 (AT-SPI's "to the end") and every offset past
  // the end is the end.
  std::size_t Position(int offset) const {
    if (offset < 0) return box()->text().size();
    return Characters().PositionOf(static_cast<std::size_t>(offset));
  }

  QString Answer(Span span, int* startOffset, int* endOffset) const {
    *startOffset = span.start;
    *endOffset = span.end;
    return span.start < 0 ? QString() : text(span.start, span.end);
  }

  // The item of the kind `type` that holds the character at `offset` (-2: the caret, -1: the end).
  Span SpanAt(int offset, QAccessible::TextBoundaryType type) const {
    const int count = characterCount();
    if (offset == -2) offset = cursorPosition();
    if (offset == -1) offset = count;
    if (offset < 0 || offset > count) return {};
    switch (type) {
      case QAccessible::NoBoundary:
        return {0, count};
      case QAccessible::CharBoundary:
        return {offset, std::min(offset + 1, count)};
      case QAccessible::LineBoundary:
        return RowAt(offset);
      case QAccessible::ParagraphBoundary:
        return LineAt(offset);
      case QAccessible::WordBoundary:
        return ItemInLine(offset, QTextBoundaryFinder::Word);
      case QAccessible::SentenceBoundary:
        return ItemInLine(offset, QTextBoundaryFinder::Sentence);
    }
    return {};
  }

  // A line of the text with its line break: what the box holds between two line breaks.
  Span LineAt(int offset) const {
    const BoxText& lines = box()->document().text();
    const std::size_t line = lines.LineOf(Position(offset));
    const int start = ToInt(Characters().OffsetOf(lines.LineStart(line)));
    const std::size_t next = line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : lines.size();
    return {start, ToInt(Characters().OffsetOf(next))};
  }

  // A row as the box shows it: a line that wraps has several; the last row of a line takes its break.
  Span RowAt(int offset) const {
    const std::size_t position = Position(offset);
    const BoxText& lines = box()->document().text();
    const std::size_t line = lines.LineOf(position);
    const std::size_t start = box()->view().RowEdge(position, false);
    std::size_t end = box()->view().RowEdge(position, true);
    if (end >= lines.LineEnd(line)) end = line + 1 < lines.LineCount() ? lines.LineStart(line + 1) : lines.size();
    return {ToInt(Characters().OffsetOf(start)), ToInt(Characters().OffsetOf(end))};
  }

  // Words and sentences end at a line break, so the line with its break is all that is looked at.
  Span ItemInLine(int offset, QTextBoundaryFinder::BoundaryType type) const {
    const Span line = LineAt(offset);
    if (offset >= line.end) return {offset, offset};
    const Span item = ItemIn(text(line.start, line.end), offset - line.start, type);
    return {line.start + item.start, line.start + item.end};
  }
};

QAccessibleInterface* EditBoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(EditBox::staticMetaObject.className())) return nullptr;
  auto* box = qobject_cast<EditBox*>(object);
  return box != nullptr ? new EditBoxInterface(box) : nullptr;
}

}  // namespace

void InstallEditBoxAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(EditBoxFactory);
    return true;
  }();
  (void)installed;
}

// ---- the events --------------------------------------------------------------------------------------

EditBoxAccessibility::EditBoxAccessibility(EditBox& box, const BoxDocument& document)
    : box_(box), document_(document), characters_(document.text()) {}

// The change in characters is worked out while the old bytes are still there, and told once the new
// ones are, so that a client that asks back reads the new text.
void EditBoxAccessibility::BeforeChange(std::size_t from, std::size_t to, std::string_view inserted) {
  if (!QAccessible::isActive()) return;
  changing_ = characters_.Changing(from, to, inserted);
}

void EditBoxAccessibility::AfterChange(std::size_t firstChangedLine) {
  std::optional<std::ptrdiff_t> countChange;
  if (changing_) {
    countChange = static_cast<std::ptrdiff_t>(changing_->inserted.size()) -
                  static_cast<std::ptrdiff_t>(changing_->removed.size());
  }
  characters_.Forget(firstChangedLine, countChange);
  textChangedSinceTold_ = true;
  if (!changing_) return;
  const CharacterChange change = std::move(*changing_);
  changing_.reset();
  const int offset = ToInt(change.offset);
  const QString removed = FromCharacters(change.removed);
  const QString inserted = FromCharacters(change.inserted);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(&box_, offset, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(&box_, offset, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(&box_, offset, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void EditBoxAccessibility::CaretMayHaveMoved() {
  const std::size_t caret = document_.caret();
  const std::size_t anchor = document_.anchor();
  const bool moved = caret != toldCaret_ || textChangedSinceTold_;
  const bool hadSelection = toldCaret_ != toldAnchor_;
  const bool selectionMoved = (caret != anchor || hadSelection) && (moved || anchor != toldAnchor_);
  toldCaret_ = caret;
  toldAnchor_ = anchor;
  textChangedSinceTold_ = false;
  if (!QAccessible::isActive()) return;
  const int caretOffset = ToInt(characters_.OffsetOf(caret));
  if (selectionMoved) {
    QAccessibleTextSelectionEvent event(&box_, ToInt(characters_.OffsetOf(document_.SelectionStart())),
                                        ToInt(characters_.OffsetOf(document_.SelectionEnd())));
    event.setCursorPosition(caretOffset);
    QAccessible::updateAccessibility(&event);
  }
  if (moved) {
    QAccessibleTextCursorEvent event(&box_, caretOffset);
    QAccessible::updateAccessibility(&event);
  }
}
