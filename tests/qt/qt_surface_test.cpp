// The surface on the real widgets: threads, the text-changed event, appends, message boxes, the
// clipboard and the GBK boundary.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <map>
#include <thread>

#include "seam/app_state.h"
#include "tests/support/gbk.h"
#include "tests/qt/window_fixture.h"
#include "ui/event_table.h"
#include "qt/edit_box/edit_box.h"
#include "qt/gbk_qstring.h"

namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The event table, with a count of every event that reaches it.
struct CountingSink {
  std::map<std::pair<Control, UiEvent>, int> counts;
  QtSurface::EventSink Sink() {
    return [this](Control control, UiEvent event) {
      ++counts[{control, event}];
      DispatchEvent(control, event);
    };
  }
  int TextChanges(Control control) { return counts[{control, UiEvent::TextChanged}]; }
};

// Runs `work` on a thread of its own while the user-interface thread goes on with its events.
void OnWorker(const std::function<void()>& work) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work();
    done = true;
  });
  while (!done) QTest::qWait(5);
  worker.join();
}

}  // namespace

class QtSurfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void everySetAndAppendRaisesTheTextChangedEventOnce() {
    CountingSink counter;
    QtWindowWorld world(counter.Sink());
    int before = counter.TextChanges(Control::关键词编辑框);
    Text seeds = GetControlText(Control::关键词编辑框);
    SetControlText(Control::关键词编辑框, seeds);
    QCOMPARE(counter.TextChanges(Control::关键词编辑框), before + 1);
    AppendControlText(Control::关键词编辑框, "\r\nx");
    QCOMPARE(counter.TextChanges(Control::关键词编辑框), before + 2);
    QCOMPARE(world.dir.Read("data/zz-1.txt"), Gbk("苹果\r\n香蕉\r\nx"));
    // Setting a combo box, a caption or the status line raises nothing.
    int all = 0;
    for (const auto& [key, count] : counter.counts) all += count;
    SetControlText(Control::层次组合框, "9");
    SetControlCaption(Control::分类2, "x");
    SetStatus("s");
    AppendStatus("t");
    int after = 0;
    for (const auto& [key, count] : counter.counts) after += count;
    QCOMPARE(after, all);
    QCOMPARE(world.Status(), U("st"));
  }

  void eachUserEditRaisesTheEventOnce() {
    CountingSink counter;
    QtWindowWorld world(counter.Sink());
    auto* results = world.Find<EditBox>("一级结果框");
    int before = counter.TextChanges(Control::一级结果框);
    results->setFocus();
    QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(results, "ab");
    QTest::keyClick(results, Qt::Key_Backspace);
    QCOMPARE(counter.TextChanges(Control::一级结果框), before + 3);
    QCOMPARE(world.dir.Read("data/jg-1.txt"), Gbk("苹果价格\r\na"));
  }

  void aWorkersCallsRunOnTheUserInterfaceThreadInOrder() {
    CountingSink counter;
    QtWindowWorld world(counter.Sink());
    SetControlText(Control::一级结果框, "");
    int before = counter.TextChanges(Control::一级结果框);
    OnWorker([] {
      for (int i = 0; i < 200; ++i) {
        AppendControlText(Control::一级结果框, std::to_string(i) + "\r\n");
        SetStatus(std::to_string(i));
      }
    });
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += std::to_string(i) + "\r\n";
    QCOMPARE(GetControlText(Control::一级结果框), expected);
    QCOMPARE(world.dir.Read("data/jg-1.txt"), expected);
    QCOMPARE(counter.TextChanges(Control::一级结果框), before + 200);
    QCOMPARE(world.Status(), U("199"));
  }

  void anAppendDropsTheSelectionGoesToTheEndAndIsNotUndone() {
    QtWindowWorld world;
    auto* results = world.Find<EditBox>("一级结果框");
    SetControlText(Control::一级结果框, "one two three\r\n");
    for (int i = 0; i < 4; ++i) QTest::keyClick(results, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) QTest::keyClick(results, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(results->anchorPosition(), std::size_t{4});
    QCOMPARE(results->caretPosition(), std::size_t{7});
    AppendControlText(Control::一级结果框, "four\r\n");
    AppendControlText(Control::一级结果框, "five\r\n");
    QCOMPARE(GetControlText(Control::一级结果框), "one two three\r\nfour\r\nfive\r\n");
    QVERIFY(!results->hasSelection());
    QCOMPARE(results->caretPosition(), results->text().size());
    results->undo();
    QCOMPARE(GetControlText(Control::一级结果框), "one two three\r\nfour\r\nfive\r\n");
  }

  // A status line longer than 当前状态 shows its beginning when set, its end when appended to: each
  // looks as the line does with the caret moved there by the user.
  void aLongStatusShowsItsBeginningAndAnAppendItsEnd() {
    QtWindowWorld world;
    auto* status = world.Find<QLineEdit>("当前状态");
    auto looksAsWithCaret = [status](void (QLineEdit::*move)(bool)) {
      QImage shown = status->grab().toImage();
      (status->*move)(false);
      return shown == status->grab().toImage();
    };
    Text longText = Gbk("  关键词 ");
    for (int i = 0; i < 30; ++i) longText += Gbk("很长的关键词");
    SetStatus(longText);
    QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) > status->width());
    QVERIFY(looksAsWithCaret(&QLineEdit::home));
    QVERIFY(!looksAsWithCaret(&QLineEdit::end));
    SetStatus(longText);
    AppendStatus(Gbk(" 完成"));
    QVERIFY(looksAsWithCaret(&QLineEdit::end));
  }

  void theSelectedTextOfAChosenEntryIsTheEntry() {
    QtWindowWorld world;
    Text selected;
    world.window.reset();
    world.surface = std::make_unique<QtSurface>([&](Control control, UiEvent event) {
      if (control == Control::层次组合框 && event == UiEvent::ListEntryChosen)
        selected = GetSelectedText(control);
    });
    InstallSurface(world.surface.get());
    world.window = std::make_unique<MainWindow>(*world.surface);
    world.window->show();
    auto* depth = world.Find<QComboBox>("层次组合框");
    depth->setFocus();
    depth->setCurrentIndex(3);
    QTest::keyClick(depth, Qt::Key_Down);
    QCOMPARE(selected, "5");
    QCOMPARE(GetSelectedText(Control::延时组合框), "");
  }

  void aWorkersMessageLeavesTheWindowUsable() {
    QtWindowWorld world;
    MessageWatcher watcher(MessageWatcher::Answer::LeaveOpen);
    std::atomic<int> answer = -1;
    std::thread worker([&] { answer = ShowMessage(Gbk("哥：完成"), kButtonsOk, Gbk("当前抓取工作完成")); });
    QTRY_VERIFY(watcher.openBox() != nullptr);
    QCOMPARE(watcher.seen()[0].title, U("当前抓取工作完成"));
    QVERIFY(!watcher.seen()[0].modal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The main window still reacts while the box is open.
    QTest::mouseClick(world.Find<QRadioButton>("分类3"), Qt::LeftButton);
    QCOMPARE(ToQString(world.Find<EditBox>("关键词编辑框")->text()), U("第三类种子\n"));
    QCOMPARE(answer.load(), -1);
    watcher.openBox()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(answer.load(), kAnswerOk);
    worker.join();
  }

  void messageAnswersAreTheButtonCodes() {
    QtWindowWorld world;
    const std::pair<QMessageBox::StandardButton, int> answers[] = {
        {QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}, {QMessageBox::Cancel, kAnswerCancel}};
    for (const auto& [button, code] : answers) {
      MessageWatcher watcher(MessageWatcher::Answer::Button, button);
      QCOMPARE(ShowMessage("a\r\nb", kButtonsYesNoCancel, "t"), code);
      QCOMPARE(watcher.seen()[0].text, U("a\nb"));
      QVERIFY(watcher.seen()[0].modal);
    }
    MessageWatcher byCaptionBar(MessageWatcher::Answer::CaptionBar);
    QCOMPARE(ShowMessage("a", kButtonsYesNoCancel, "t"), kAnswerCancel);
    QCOMPARE(ShowMessage("a", kButtonsOk, "t"), kAnswerOk);
    std::atomic<int> fromWorker = -1;
    OnWorker([&] { fromWorker = ShowMessage("a", kButtonsYesNoCancel, "t"); });
    QCOMPARE(fromWorker.load(), kAnswerCancel);
  }

  void theClipboardGetsTheTextAsUnicode() {
    QtWindowWorld world;
    QVERIFY(CopyToClipboard(Gbk("种子\r\n关键词")));
    QCOMPARE(QGuiApplication::clipboard()->text(), U("种子\n关键词"));
    QVERIFY(CopyToClipboard(""));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
  }

  // Bytes that do not decode are shown and saved back as they are; a line break that ends in LF or CR
  // alone shows, and is saved with the next save, as CR LF.
  void aFileWithInvalidBytesIsSavedBackUnchanged() {
    struct Case {
      const char* what;
      std::string file;
      std::string shown;
    };
    const Case cases[] = {
        {"stray bytes", Gbk("香蕉") + "\x81" + "a\r\n\xFF\xFF\r\nend\x80", Gbk("香蕉") + "\x81" + "a\r\n\xFF\xFF\r\nend\x80"},
        {"lone CR and LF", "lone\rcr\nlf\xFF", "lone\r\ncr\r\nlf\xFF"},
        // The first byte of a pair takes the CR with it, so the LF after it is a line break of its own.
        {"a stray byte before a line break", "x\x81\r\ny", "x\x81\r\r\ny"},
    };
    for (const Case& c : cases) {
      QtWindowWorld world;
      world.dir.Write("data/jg-1.txt", c.file);
      QTest::mouseClick(world.Find<QRadioButton>("分类1"), Qt::LeftButton);
      QVERIFY2(GetControlText(Control::一级结果框) == c.shown, c.what);
      QVERIFY2(world.dir.Read("data/jg-1.txt") == c.file, c.what);
      // A save without an edit writes what the box shows.
      world.surface->Raise(Control::一级结果框, UiEvent::TextChanged);
      QVERIFY2(world.dir.Read("data/jg-1.txt") == c.shown, c.what);
    }
  }

  void aTypedCharacterThatGbkCannotHoldIsSavedAsQuestionMark() {
    QtWindowWorld world;
    auto* seeds = world.Find<EditBox>("关键词编辑框");
    seeds->setFocus();
    QTest::keyClick(seeds, Qt::Key_End, Qt::ControlModifier);
    // Typed as an input method hands text over: a Thai letter, then a Chinese character.
    for (const QString& typed : {U("\u0E01"), U("中")}) {
      QInputMethodEvent input;
      input.setCommitString(typed);
      QCoreApplication::sendEvent(seeds, &input);
    }
    QCOMPARE(world.dir.Read("data/zz-1.txt"), Gbk("苹果\r\n香蕉") + "?" + Gbk("中"));
  }

  void aLargeBoxLoadsAndAppends() {
    QtWindowWorld world;
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += Gbk("关键词") + std::to_string(i) + "\r\n";
    world.dir.Write("data/jg-2.txt", lines);
    QTest::mouseClick(world.Find<QRadioButton>("分类2"), Qt::LeftButton);
    OnWorker([] { AppendControlText(Control::一级结果框, "last\r\n"); });
    QCOMPARE(world.dir.Read("data/jg-2.txt"), lines + "last\r\n");
  }

  // At exit: a worker waiting for the user-interface thread, and one waiting on its message box, are
  // released undone, and a later call changes nothing.
  void closingReleasesWaitingWorkersAndRefusesLaterCalls() {
    CountingSink counter;
    QtWindowWorld world(counter.Sink());
    std::atomic<bool> messageAnswered = false;
    std::atomic<int> answer = -1;
    std::thread boxWaiter([&] {
      answer = ShowMessage("m", kButtonsOk, "t");
      messageAnswered = true;
    });
    QTRY_VERIFY(QApplication::topLevelWidgets().size() > 1 && !messageAnswered);
    // The user-interface thread takes no events from here on: this worker's call stays queued.
    std::atomic<bool> textRead = false;
    Text text = "not read";
    std::thread reader([&] {
      text = GetControlText(Control::关键词编辑框);
      AppendControlText(Control::一级结果框, "late\r\n");
      textRead = true;
    });
    // Time for the reader to queue its call; had it not, the closed surface would refuse it all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QVERIFY(!textRead);
    const int changes = counter.TextChanges(Control::一级结果框);

    CloseSurface();
    reader.join();
    boxWaiter.join();
    QCOMPARE(answer.load(), kAnswerOk);
    QCOMPARE(text, Text());
    QCOMPARE(counter.TextChanges(Control::一级结果框), changes);
    QCOMPARE(world.dir.Read("data/jg-1.txt"), Gbk("苹果价格\r\n"));
  }
};

QTEST_MAIN(QtSurfaceTest)
#include "qt_surface_test.moc"
