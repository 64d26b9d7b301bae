// The edit box of the windows: one text-changed event for each change and none without one, the GBK text
// kept byte for byte, and what the user has of an edit box (selection, words, wrapped lines, the view
// that follows appends, scrolling). The document alone is tested in box_document_test.cpp.

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <random>

#include "tests/support/gbk.h"
#include "tests/qt/window_fixture.h"
#include "ui/event_table.h"
#include "qt/edit_box/edit_box.h"
#include "qt/gbk_qstring.h"

namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void Commit(QWidget* box, const QString& committed, const QString& preedit = {}, int replaceFrom = 0,
            int replaceLength = 0) {
  QInputMethodEvent input(preedit, {});
  input.setCommitString(committed, replaceFrom, replaceLength);
  QCoreApplication::sendEvent(box, &input);
}

// A box of its own, shown at the size of the result box.
struct LoneBox {
  LoneBox() {
    box.resize(218, 421);
    box.show();
    box.activateWindow();
    box.setFocus();
    if (!QTest::qWaitForWindowExposed(&box)) qWarning("the box was not exposed");
  }
  EditBox box;
};

}  // namespace

class EditBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Every change of the text raises the box's event once; what changes nothing raises none.
  void eachUserChangeRaisesOneEventAndNoChangeNone() {
    std::map<Control, int> changes;
    QtWindowWorld world([&](Control control, UiEvent event) {
      if (event == UiEvent::TextChanged) ++changes[control];
      DispatchEvent(control, event);
    });
    auto* box = world.Find<EditBox>("一级结果框");
    box->setFocus();
    struct Step {
      const char* what;
      std::function<void()> act;
      std::string expected;  // the file afterwards, UTF-8
      int events;
    };
    auto keys = [box](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
      return [=] { QTest::keyClick(box, key, modifiers); };
    };
    const Step steps[] = {
        {"set", [] { SetControlText(Control::一级结果框, Gbk("甲乙")); }, "甲乙", 1},
        {"set the same", [] { SetControlText(Control::一级结果框, Gbk("甲乙")); }, "甲乙", 1},
        {"append nothing", [] { AppendControlText(Control::一级结果框, ""); }, "甲乙", 1},
        {"to the end", keys(Qt::Key_End, Qt::ControlModifier), "甲乙", 0},
        {"type", [box] { QTest::keyClicks(box, "ab"); }, "甲乙ab", 2},
        {"backspace", keys(Qt::Key_Backspace), "甲乙a", 1},
        {"enter", keys(Qt::Key_Return), "甲乙a\r\n", 1},
        {"backspace over the line break", keys(Qt::Key_Backspace), "甲乙a", 1},
        {"to the start", keys(Qt::Key_Home, Qt::ControlModifier), "甲乙a", 0},
        {"backspace at the start", keys(Qt::Key_Backspace), "甲乙a", 0},
        {"delete a character of two bytes", keys(Qt::Key_Delete), "乙a", 1},
        {"input method composing", [box] { Commit(box, {}, U("zhong")); }, "乙a", 0},
        {"input method commit", [box] { Commit(box, U("中")); }, "中乙a", 1},
        {"input method commit over the character before", [box] { Commit(box, U("丙"), {}, -1, 1); }, "丙乙a",
         1},
        {"input method commit back", [box] { Commit(box, U("中"), {}, -1, 1); }, "中乙a", 1},
        {"select one character", keys(Qt::Key_Right, Qt::ShiftModifier), "中乙a", 0},
        {"cut", keys(Qt::Key_X, Qt::ControlModifier), "中a", 1},
        {"paste", keys(Qt::Key_V, Qt::ControlModifier), "中乙a", 1},
        {"paste a Chinese text with CR LF and a lone LF",
         [box] {
           QGuiApplication::clipboard()->setText(U("种子\r\n关键\n词"));
           QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "中乙种子\r\n关键\r\n词a", 1},
        {"undo", keys(Qt::Key_Z, Qt::ControlModifier), "中乙a", 1},
        {"redo", keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), "中乙种子\r\n关键\r\n词a", 1},
        {"paste the empty clipboard",
         [box] {
           QGuiApplication::clipboard()->clear();
           QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "中乙种子\r\n关键\r\n词a", 0},
        {"select all and type",
         [box] {
           QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
           QTest::keyClicks(box, "z");
         },
         "z", 1},
        {"append", [] { AppendControlText(Control::一级结果框, "\r\nq"); }, "z\r\nq", 1},
        {"undo after an append changes nothing", keys(Qt::Key_Z, Qt::ControlModifier), "z\r\nq", 0},
    };
    for (const Step& step : steps) {
      const int before = changes[Control::一级结果框];
      step.act();
      QVERIFY2(world.dir.Read("data/jg-1.txt") == Gbk(step.expected), step.what);
      QVERIFY2(box->text() == Gbk(step.expected), step.what);
      QVERIFY2(changes[Control::一级结果框] - before == step.events, step.what);
    }
  }

  // Bytes that GBK does not decode, lone CRs and LFs, and a UTF-8 text come back as they went in, also
  // after an edit beside them; ReadControlText hands over the very bytes that GetControlText gives.
  void theTextKeepsItsBytesAroundAnEdit() {
    QtWindowWorld world;
    const std::string bytes = std::string("UTF-8 文件\r\n") + Gbk("香蕉") + "\x81\r\nlone\rcr\nlf\r\r\n\xFF";
    SetControlText(Control::关键词编辑框, bytes);
    QCOMPARE(GetControlText(Control::关键词编辑框), bytes);
    const char* handed = nullptr;
    ReadControlText(Control::关键词编辑框, [&](std::string_view text) {
      QCOMPARE(std::string(text), bytes);
      handed = text.data();
    });
    QCOMPARE(handed, world.Find<EditBox>("关键词编辑框")->text().data());

    auto* box = world.Find<EditBox>("关键词编辑框");
    box->setFocus();
    // Into the second line, behind 香蕉 and its stray byte: the line break and the rest stay.
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_End);
    Commit(box, U("梨"));
    std::string expected = bytes;
    expected.insert(expected.find("\x81") + 1, Gbk("梨"));
    QCOMPARE(world.dir.Read("data/zz-1.txt"), expected);
  }

  // A file with lone CRs and LFs: an edit that joins them into a line break leaves the caret at the end
  // of the line, never between the CR and the LF, so the next key deletes one character.
  void anEditThatJoinsALineBreakLeavesTheCaretWhereACharacterBegins() {
    LoneBox lone;
    lone.box.SetText("x\ry\nz\r\nmore\r\n");
    for (int i = 0; i < 3; ++i) QTest::keyClick(&lone.box, Qt::Key_Right);
    QSignalSpy changed(&lone.box, &EditBox::textChanged);
    QTest::keyClick(&lone.box, Qt::Key_Backspace);
    QCOMPARE(lone.box.text(), Text("x\r\nz\r\nmore\r\n"));
    QCOMPARE(lone.box.caretPosition(), std::size_t{1});
    QTest::keyClick(&lone.box, Qt::Key_Delete);
    QCOMPARE(lone.box.text(), Text("xz\r\nmore\r\n"));
    QCOMPARE(changed.count(), 2);
    lone.box.undo();
    lone.box.undo();
    QCOMPARE(lone.box.text(), Text("x\ry\nz\r\nmore\r\n"));
    lone.box.repaint();
  }

  void anAppendBringsTheViewAndTheCaretToTheEnd() {
    LoneBox lone;
    EditBox& box = lone.box;
    Text lines;
    for (int i = 0; i < 1000; ++i) lines += Gbk("关键词") + std::to_string(i) + "\r\n";
    box.SetText(lines);
    QCOMPARE(box.verticalScrollBar()->value(), 0);
    QVERIFY(box.verticalScrollBar()->maximum() > 900);
    box.Append("last\r\n");
    QCOMPARE(box.caretPosition(), box.text().size());
    QCOMPARE(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    // Typed where the caret is, the character lands at the end.
    QTest::keyClicks(&box, "x");
    QCOMPARE(box.text(), lines + "last\r\nx");
    // The user scrolls up with the wheel; the next append brings the view back.
    QWheelEvent wheel(QPointF(20, 20), box.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 120 * 10),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &wheel);
    QVERIFY(box.verticalScrollBar()->value() < box.verticalScrollBar()->maximum());
    // The next append brings the view back: at once, or within 40 ms when the view followed an append
    // less than that ago (a burst of appends is followed 25 times a second).
    box.Append("more\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum(), 10000);
  }

  void aLongLineWrapsAndItsSecondRowTakesTheCaret() {
    LoneBox lone;
    EditBox& box = lone.box;
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "长";
    const Text longLine = Gbk(forty);
    box.SetText(longLine + "\r\nnext");
    const int rowHeight = box.fontMetrics().lineSpacing();
    // A click on the second row of the wrapped line puts the caret inside that line, past its first row.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(10, 4 + rowHeight + rowHeight / 2));
    QVERIFY(box.caretPosition() > 2);
    QVERIFY(box.caretPosition() < longLine.size());
    // Down from the first row stays in the same line.
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Down);
    QVERIFY(box.caretPosition() > 0 && box.caretPosition() < longLine.size());
    // End on the first row stays on it, and a second End stays there too: the end of a wrapped row is not
    // the start of the next one.
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_End);
    const std::size_t rowEnd = box.caretPosition();
    QVERIFY(rowEnd > 0 && rowEnd < longLine.size());
    QCOMPARE(box.view().CaretRect(rowEnd).top(), box.view().CaretRect(0).top());
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.caretPosition(), rowEnd);
  }

  void selectionByMouseAndKeysAndADoubleClickOnAWord() {
    LoneBox lone;
    EditBox& box = lone.box;
    box.SetText(Gbk("apple banana\r\n第二行"));
    const int rowHeight = box.fontMetrics().lineSpacing();
    const int bananaX = 4 + box.fontMetrics().horizontalAdvance("apple ba");
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(bananaX, 4 + rowHeight / 2));
    QCOMPARE(box.anchorPosition(), std::size_t{6});
    QCOMPARE(box.caretPosition(), std::size_t{12});
    // A drag from the start of the first line into the second selects across the line break.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, QPoint(1, 4 + rowHeight / 2));
    const QPointF end(200, 4 + rowHeight * 3 / 2);
    QMouseEvent move(QEvent::MouseMove, end, box.viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &move);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, QPoint(200, 4 + rowHeight * 3 / 2));
    QCOMPARE(box.anchorPosition(), std::size_t{0});
    QCOMPARE(box.caretPosition(), box.text().size());
    // Shift and the arrows shrink it; the next arrow without Shift drops it at its end.
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box.caretPosition(), box.text().size() - 2);
    QTest::keyClick(&box, Qt::Key_Right);
    QVERIFY(!box.hasSelection());
  }

  // The keys move the caret through a long list and the view goes with it.
  void keysMoveTheCaretAndTheViewFollows() {
    LoneBox lone;
    EditBox& box = lone.box;
    Text lines;
    for (int i = 0; i < 1000; ++i) lines += std::to_string(1000 + i) + "\r\n";
    box.SetText(lines);
    QScrollBar* bar = box.verticalScrollBar();
    QTest::keyClick(&box, Qt::Key_PageDown);
    const std::size_t afterPage = box.caretPosition();
    QVERIFY(afterPage >= 10 * 6);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.caretPosition(), afterPage + 6);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(&box, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(box.anchorPosition(), lines.size());
    QCOMPARE(box.caretPosition(), lines.size() - 6);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(box.caretPosition(), std::size_t{0});
    // Word by word over "1000".
    QTest::keyClick(&box, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(box.caretPosition(), std::size_t{4});
  }

  // The context menu offers the edits that apply now, in Qt's words, and carries them out.
  void theContextMenuCutsWhatIsSelected() {
    LoneBox lone;
    EditBox& box = lone.box;
    box.SetText("one two");
    QGuiApplication::clipboard()->clear();
    QSignalSpy changes(&box, &EditBox::textChanged);
    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    QStringList offered;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled()) continue;
        offered << action->text().section(QLatin1Char('\t'), 0, 0);
      }
      for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QStringLiteral("Cu&t"))) action->trigger();
      }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            box.viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(box.viewport(), &event);
    QCOMPARE(offered, QStringList({"Cu&t", "&Copy", "Delete", "Select All"}));
    QCOMPARE(box.text(), Text());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), U("one two"));
  }

  // A million lines are set and read back whole, with one event, and the view shows their end after an
  // append.
  void aMillionLinesGoInAndComeBackWhole() {
    std::map<Control, int> changes;
    QtWindowWorld world([&](Control control, UiEvent event) {
      if (event == UiEvent::TextChanged) ++changes[control];
      DispatchEvent(control, event);
    });
    Text lines;
    lines.reserve(20'000'000);
    for (int i = 0; i < 1'000'000; ++i) lines += Gbk("运动鞋推荐") + std::to_string(i) + Gbk("价格") + "\r\n";
    const int before = changes[Control::一级结果框];
    SetControlText(Control::一级结果框, lines);
    AppendControlText(Control::一级结果框, "last");
    QCOMPARE(changes[Control::一级结果框] - before, 2);
    QCOMPARE(GetControlText(Control::一级结果框), lines + "last");
    auto* box = world.Find<EditBox>("一级结果框");
    QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    QVERIFY(box->verticalScrollBar()->maximum() > 999'900);
  }

  // Fine wheels and touchpads: parts of a notch add up to rows, pixel deltas count by rows' height,
  // and a turn back starts afresh.
  void partialWheelStepsAndPixelsScroll() {
    LoneBox lone;
    EditBox& box = lone.box;
    Text lines;
    for (int i = 0; i < 1000; ++i) lines += std::to_string(1000 + i) + "\r\n";
    const int row = box.fontMetrics().lineSpacing();
    struct Case {
      const char* what;
      QPoint angle;
      QPoint pixels;
      int events;
      std::size_t topLine;
    };
    const int rows = 3 * QApplication::wheelScrollLines();
    const Case cases[] = {
        {"one notch three times", {0, -120}, {}, 3, static_cast<std::size_t>(rows)},
        {"eight steps of 15 units", {0, -15}, {}, 8 * 3, static_cast<std::size_t>(rows)},
        {"three steps of 40 units", {0, -40}, {}, 3 * 3, static_cast<std::size_t>(rows)},
        {"half rows of pixels", {0, -60}, {0, -row / 2}, 2 * rows, static_cast<std::size_t>(rows)},
        {"a turn back", {0, 40}, {}, 3, 0},
    };
    for (const Case& c : cases) {
      box.SetText(lines);
      if (c.angle.y() > 0) box.Append({});
      const BoxView::Place before = box.view().Top();
      for (int i = 0; i < c.events; ++i) {
        QWheelEvent wheel(QPointF(20, 20), box.mapToGlobal(QPointF(20, 20)), c.pixels, c.angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box.viewport(), &wheel);
      }
      const std::size_t expected = c.angle.y() > 0 ? before.line - QApplication::wheelScrollLines() : c.topLine;
      QVERIFY2(box.view().Top().line == expected, c.what);
    }
  }

  // The input method hears of every change of the caret, the selection and the composition, and the
  // cursor rectangle it reads stands at the caret; a click during a composition commits it first.
  void theInputMethodHearsOfEveryChangeAndAClickCommitsTheComposition() {
    LoneBox lone;
    EditBox& box = lone.box;
    box.SetText("one\r\ntwo");
    QTRY_VERIFY(box.hasFocus());
    QSignalSpy told(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    struct Step {
      const char* what;
      std::function<void()> act;
    };
    const Step steps[] = {
        {"a key", [&] { QTest::keyClicks(&box, "x"); }},
        {"an arrow", [&] { QTest::keyClick(&box, Qt::Key_Left); }},
        {"a selection", [&] { QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier); }},
        {"a composition", [&] { Commit(&box, {}, U("zh")); }},
        {"a longer composition", [&] { Commit(&box, {}, U("zhong")); }},
        {"a commit", [&] { Commit(&box, U("中")); }},
        {"a click", [&] { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(6, 10)); }},
    };
    for (const Step& step : steps) {
      const int before = told.count();
      step.act();
      QVERIFY2(told.count() > before, step.what);
      const QRectF caret = box.view().CaretRect(box.caretPosition()).translated(box.viewport()->pos());
      QVERIFY2(static_cast<QWidget&>(box).inputMethodQuery(Qt::ImCursorRectangle).toRectF() == caret, step.what);
      QVERIFY2(!caret.isEmpty() || caret.height() > 0, step.what);
    }
    // A composition, then a click at the start of the second line: the input method is asked to commit
    // (here there is none that could), the composition is no longer drawn and the caret goes where the
    // click was. tests/e2e/input_method_e2e.sh has fcitx5 commit it.
    box.SetText("one\r\ntwo");
    QTest::keyClick(&box, Qt::Key_End);
    Commit(&box, {}, U("zhong"));
    const int rowHeight = box.fontMetrics().lineSpacing();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(1, 4 + rowHeight + rowHeight / 2));
    QVERIFY(!box.view().Composing());
    QCOMPARE(box.caretPosition(), std::size_t{5});
  }

  // A triple click selects the line with its line break; a selected empty line shows as selected.
  void aTripleClickSelectsALineAndASelectedEmptyLineShows() {
    LoneBox lone;
    EditBox& box = lone.box;
    box.SetText("first line\r\n\r\nthird");
    const int rowHeight = box.fontMetrics().lineSpacing();
    const QPoint inFirst(20, 4 + rowHeight / 2);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, inFirst);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, inFirst);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, inFirst);
    QCOMPARE(box.anchorPosition(), std::size_t{0});
    QCOMPARE(box.caretPosition(), std::size_t{12});

    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    box.clearFocus();  // no caret in the picture
    const QImage picture = box.viewport()->grab().toImage();
    const QColor highlight = box.palette().color(QPalette::Inactive, QPalette::Highlight);
    bool shown = false;
    for (int x = 4; x < 12 && !shown; ++x) shown = picture.pixelColor(x, 4 + rowHeight + rowHeight / 2) == highlight;
    QVERIFY2(shown, "the selected empty line shows no selection");
  }

  // Text dropped from another program goes in where it is dropped, as one step of undo.
  void aDropInsertsTheText() {
    LoneBox lone;
    EditBox& box = lone.box;
    box.SetText("abc def");
    QSignalSpy changes(&box, &EditBox::textChanged);
    const int rowHeight = box.fontMetrics().lineSpacing();
    const QPointF start(1, 4 + rowHeight / 2);
    QMimeData outside;
    outside.setText(U("外\n部"));
    // As a drag arrives: it enters, moves and is dropped.
    QDragEnterEvent enter(start.toPoint(), Qt::CopyAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(start.toPoint(), Qt::CopyAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &move);
    QDropEvent fromOutside(start, Qt::CopyAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &fromOutside);
    QCOMPARE(ToQString(box.text()), U("外\n部abc def"));
    QCOMPARE(changes.count(), 1);

    box.undo();
    QCOMPARE(box.text(), Text("abc def"));
    QCOMPARE(changes.count(), 2);
  }

  // Typing is undone by words: the characters of a word and the blanks after it are one step.
  void typingIsUndoneByWords() {
    LoneBox lone;
    EditBox& box = lone.box;
    QTest::keyClicks(&box, "one two");
    box.undo();
    QCOMPARE(box.text(), Text("one "));
    box.undo();
    QCOMPARE(box.text(), Text());
  }

  // A line of hundreds of kilobytes without a break is laid out in pieces: the caret walks through all
  // of it by pages, up and down, and a key at its end goes in there.
  void aVeryLongLineIsWalkedThroughByPages() {
    LoneBox lone;
    EditBox& box = lone.box;
    Text line;
    for (int i = 0; i < 40000; ++i) line += "word" + std::to_string(i % 10) + " ";
    box.SetText(line);
    QVERIFY(box.view().PieceCount(0) > 10);
    std::size_t last = 0;
    int pages = 0;
    while (box.caretPosition() < line.size() && pages < 100000) {
      QTest::keyClick(&box, Qt::Key_PageDown);
      QVERIFY(box.caretPosition() > last);
      last = box.caretPosition();
      ++pages;
    }
    QCOMPARE(box.caretPosition(), line.size());
    QCOMPARE(box.view().Top().piece, box.view().PieceCount(0) - 1);
    QTest::keyClicks(&box, "z");
    QCOMPARE(box.text(), line + "z");
    while (box.caretPosition() > 0 && pages > -100000) {
      QTest::keyClick(&box, Qt::Key_PageUp);
      --pages;
    }
    QCOMPARE(box.caretPosition(), std::size_t{0});
    QCOMPARE(box.view().Top(), BoxView::Place{});
  }
};

QTEST_MAIN(EditBoxTest)
#include "edit_box_test.moc"
