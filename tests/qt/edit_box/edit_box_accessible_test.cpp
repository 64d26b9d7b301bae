// What Qt's accessibility bridge gets from an edit box, as AT-SPI hands it on to screen readers: the role,
// the name of the group box, the text in characters (CR LF one '\n', a byte that does not decode one
// character), caret and selection, lines as rows, edits the user's way and the places of characters in
// view. Qt sends no event while the platform's bridge is not active, so the events that tell a screen
// reader of each change are heard over AT-SPI in the real program: tests/e2e/screen_reader_e2e.sh.

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "qt/edit_box/edit_box.h"
#include "tests/qt/window_fixture.h"
#include "tests/support/gbk.h"

namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A box of its own, shown, with its interfaces as the bridge gets them.
struct LoneBox {
  explicit LoneBox(const Text& bytes) {
    box.resize(218, 421);
    box.SetText(bytes);
    box.show();
    box.setFocus();
    if (!QTest::qWaitForWindowExposed(&box)) qWarning("the box was not exposed");
    accessible = QAccessible::queryAccessibleInterface(&box);
    if (accessible != nullptr) {
      text = accessible->textInterface();
      edit = accessible->editableTextInterface();
    }
  }
  EditBox box;
  QAccessibleInterface* accessible = nullptr;
  QAccessibleTextInterface* text = nullptr;
  QAccessibleEditableTextInterface* edit = nullptr;
};

// 苹果, A + the byte 0xFF + B, 香蕉, one a line: 9 characters.
Text Loaded() {
  return Gbk("苹果\r\n") + "A\xFF" "B\r\n" + Gbk("香蕉");
}

}  // namespace

class EditBoxAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  // In the main window: editable texts named after their group boxes, as a screen reader announces them.
  void theBoxesOfTheWindowAreEditableTextsNamedAfterTheirGroupBoxes() {
    QtWindowWorld world;
    const struct {
      const char* box;
      const char* name;
    } table[] = {{"关键词编辑框", "输入核心 种子关键词"}, {"一级结果框", "括展关键词 抓取结果"}};
    for (const auto& row : table) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(world.Find<EditBox>(row.box));
      QVERIFY(accessible != nullptr);
      QCOMPARE(accessible->role(), QAccessible::EditableText);
      QCOMPARE(accessible->text(QAccessible::Name), U(row.name));
      QVERIFY(accessible->state().editable && accessible->state().multiLine && accessible->state().focusable);
      QVERIFY(accessible->textInterface() != nullptr && accessible->editableTextInterface() != nullptr);
      QCOMPARE(accessible->childCount(), 0);
    }
  }

  void theTextCaretAndSelectionAreInCharacters() {
    LoneBox lone(Loaded());
    QAccessibleTextInterface* text = lone.text;
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 9);
    QCOMPARE(text->text(0, 9), U("苹果\nA\uF7FFB\n香蕉"));
    QCOMPARE(text->text(4, 7), U("\uF7FFB\n"));
    QCOMPARE(text->cursorPosition(), 0);

    // Offsets to bytes: before B is byte 8, the start of 香蕉 byte 11.
    text->setCursorPosition(5);
    QCOMPARE(lone.box.caretPosition(), std::size_t{8});
    QCOMPARE(text->cursorPosition(), 5);
    text->setSelection(0, 1, 7);
    QCOMPARE(lone.box.anchorPosition(), std::size_t{2});
    QCOMPARE(lone.box.caretPosition(), std::size_t{11});
    int start = -1;
    int end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 7);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(text->cursorPosition(), 7);
  }

  // Lines are the rows that the box shows; a paragraph is a line of the text with its line break.
  void linesAreRowsAndParagraphsAreLines() {
    QString words;
    for (int i = 0; i < 12; ++i) words += U("关键词 word ");
    LoneBox lone(Gbk((words + U("\r\n")).toStdString()) + "two words");
    QAccessibleTextInterface* text = lone.text;
    const int lineEnd = static_cast<int>(words.size()) + 1;
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(3, QAccessible::ParagraphBoundary, &start, &end), words + U("\n"));
    QCOMPARE(start, 0);
    QCOMPARE(end, lineEnd);
    // The rows of the wrapped line, one after the other, are the line, blanks and all.
    QString rows;
    int rowCount = 0;
    for (int offset = 0; offset < lineEnd; offset = end, ++rowCount) {
      rows += text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
      QCOMPARE(start, offset);
      QVERIFY(end > start);
      // The last character of a wrapped row has its width too; a line break has none.
      QCOMPARE(text->characterRect(end - 1).width() > 0, end < lineEnd);
    }
    QVERIFY(rowCount > 2);
    QCOMPARE(rows, words + U("\n"));
    QCOMPARE(text->textAfterOffset(0, QAccessible::ParagraphBoundary, &start, &end), U("two words"));
    QCOMPARE(text->textAtOffset(lineEnd + 9, QAccessible::LineBoundary, &start, &end), U("two words"));
    // At the end of the text the caret stands on the last line.
    QCOMPARE(text->textAtOffset(-1, QAccessible::LineBoundary, &start, &end), U("two words"));
    QCOMPARE(text->textAtOffset(lineEnd + 5, QAccessible::WordBoundary, &start, &end), U("words"));
    QCOMPARE(text->textBeforeOffset(lineEnd + 5, QAccessible::WordBoundary, &start, &end), U(" "));
    QCOMPARE(text->textAtOffset(lineEnd, QAccessible::CharBoundary, &start, &end), U("t"));
  }

  // Each edit is the user's: one textChanged, recorded for undo, line breaks as CR LF.
  void editsGoTheUsersWay() {
    LoneBox lone(Loaded());
    QSignalSpy changed(&lone.box, &EditBox::textChanged);
    lone.edit->insertText(5, U("甲\n乙"));
    QCOMPARE(lone.box.text(), Gbk("苹果\r\n") + "A\xFF" + Gbk("甲\r\n乙") + "B\r\n" + Gbk("香蕉"));
    QCOMPARE(lone.text->cursorPosition(), 8);
    lone.edit->deleteText(0, 3);
    QCOMPARE(lone.box.text(), Text("A\xFF") + Gbk("甲\r\n乙") + "B\r\n" + Gbk("香蕉"));
    lone.edit->replaceText(7, 9, U("橙"));
    QCOMPARE(lone.box.text(), Text("A\xFF") + Gbk("甲\r\n乙") + "B\r\n" + Gbk("橙"));
    QCOMPARE(changed.count(), 3);
    lone.box.undo();
    lone.box.undo();
    lone.box.undo();
    QCOMPARE(lone.box.text(), Loaded());
  }

  // Characters in view have a place on the screen, and the character at that place is the same one.
  void charactersInViewHavePlaces() {
    Text lines;
    for (int i = 0; i < 200; ++i) lines += Gbk("关键词\r\n");
    LoneBox lone(lines);
    const QRect second = lone.text->characterRect(1);
    QVERIFY(second.isValid());
    QVERIFY(lone.box.viewport()->rect().translated(lone.box.viewport()->mapToGlobal(QPoint(0, 0))).contains(second));
    QCOMPARE(lone.text->offsetAtPoint(QPoint(second.left() + 1, second.center().y())), 1);
    QVERIFY(lone.text->characterRect(150 * 4).isEmpty());
    lone.text->scrollToSubstring(150 * 4, 150 * 4 + 1);
    QVERIFY(!lone.text->characterRect(150 * 4).isEmpty());
  }
};

QTEST_MAIN(EditBoxAccessibleTest)
#include "edit_box_accessible_test.moc"
