// The main window: its controls as built, and its events wired to their handlers.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include "tests/support/gbk.h"
#include "tests/qt/window_fixture.h"
#include "qt/balloon_tips.h"
#include "qt/edit_box.h"
#include "qt/gbk_qstring.h"

namespace {

// One row of the expected layout: the widget's object name, the exact class name that its
// meta-object reports, its parent's object name, its geometry in parent coordinates and the text
// that TextOf reads from it.
struct ExpectedControl {
  QString name;
  const char* className;
  QString parent;  // empty: the window
  QRect place;
  QString text;
};

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Returns the pairs that the window's first BalloonTips child reports from Attached;
// theNineTipsAreAttachedInOrder compares them as a vector, so their order counts as well as their
// content.
std::vector<std::pair<QString, QString>> TipsOf(QWidget& window) {
  return window.findChild<BalloonTips*>()->Attached();
}

// When the tooltip's label was shown and hidden, on a clock started with the watcher: taken as the events
// happen, so a loaded machine only makes the times longer, never shorter.
class TooltipWatcher final : public QObject {
 public:
  // The clock starts here and not when the tip appears, so both times count from the watcher's
  // creation; the test creates it just before it sends the enter event.
  TooltipWatcher() {
    clock_.start();
    // A filter on the application sees the events of every object, including the tooltip label
    // that no test code holds a pointer to.
    qApp->installEventFilter(this);
  }
  ~TooltipWatcher() override { qApp->removeEventFilter(this); }
  // -1 stands for not seen yet; the filter writes each time only once.
  qint64 shownAt = -1;
  qint64 hiddenAt = -1;

 protected:
  // The label is matched by its class name. Only the first Show is recorded, and only the first
  // Hide after that Show, so later showings of the tip change neither time.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched->inherits("QTipLabel")) {
      if (event->type() == QEvent::Show && shownAt < 0) shownAt = clock_.elapsed();
      if (event->type() == QEvent::Hide && shownAt >= 0 && hiddenAt < 0) hiddenAt = clock_.elapsed();
    }
    // Returning false lets every event go on to its target, so watching does not change how the
    // tip behaves.
    return false;
  }

 private:
  QElapsedTimer clock_;
};

// Builds the expected layout: the fixed controls first, then the twenty category buttons that the
// loop below adds.
std::vector<ExpectedControl> ExpectedControls() {
  std::vector<ExpectedControl> controls = {
      {U("分组框1"), "QGroupBox", "", {2, 6, 208, 350}, U("输入核心 种子关键词")},
      {U("关键词编辑框"), "EditBox", U("分组框1"), {3, 16, 202, 331}, U("苹果\n香蕉")},
      {U("分组框2"), "QGroupBox", "", {368, 6, 224, 440}, U("括展关键词 抓取结果")},
      {U("一级结果框"), "EditBox", U("分组框2"), {3, 16, 218, 421}, U("苹果价格\n")},
      {U("分组框3"), "QGroupBox", "", {214, 6, 150, 350}, U("相关设制项")},
      {U("层次标签"), "QLabel", U("分组框3"), {4, 23, 88, 20}, U("抓取深度层次(?)")},
      {U("层次组合框"), "QComboBox", U("分组框3"), {98, 23, 49, 20}, "2"},
      {U("延时标签"), "QLabel", U("分组框3"), {4, 46, 88, 20}, U("抓取延时(?)")},
      {U("延时组合框"), "QComboBox", U("分组框3"), {98, 46, 49, 20}, "0"},
      {U("软件配置"), "QPushButton", U("分组框3"), {4, 289, 68, 24}, U("软件配置")},
      {U("结果提纯"), "QPushButton", U("分组框3"), {78, 289, 68, 24}, U("结果提纯")},
      {U("去除重复"), "QPushButton", U("分组框3"), {4, 320, 68, 24}, U("去除重复")},
      {U("开始抓取"), "QPushButton", "", {292, 326, 68, 24}, U("开始抓取")},
      {U("分组框4"), "QGroupBox", "", {2, 359, 362, 85}, U("说明")},
      {U("标签1"),
       "QLabel",
       U("分组框4"),
       {8, 12, 346, 16},
       U("配置好分类，输入核心种子关键词，设置抓取层数，抓取延时！")},
      {U("标签2"),
       "QLabel",
       U("分组框4"),
       {8, 29, 346, 16},
       U("点击开始抓取，然后，你就可以把软件最小化放在一边了！")},
      {U("标签3"),
       "QLabel",
       U("分组框4"),
       {8, 46, 346, 16},
       U("如果层数很深，可能会抓取上万，等到工作完成，会提醒你的！")},
      {U("简单超文本框"), "QLabel", U("分组框4"), {8, 65, 346, 16}, ""},
      {U("当前状态"), "QLineEdit", "", {-2, 449, 598, 18}, U("  当前状态： 更新并保存了 种子关键词！")},
  };
  // The buttons sit in two columns of ten. For example, number 5 gives row 3, x 4 and y 79 + 20 *
  // 2 = 119. Number 6 gives the same row at x 76. Number 20 gives row 10 at y 259.
  for (int number = 1; number <= 20; ++number) {
    int row = (number + 1) / 2;
    // After loading the configuration the captions are the category names of its lines 4 to 23.
    controls.push_back({U("分类") + QString::number(number),
                        "QRadioButton",
                        U("分组框3"),
                        {number % 2 == 1 ? 4 : 76, 79 + 20 * (row - 1), 68, 18},
                        U("类别") + QString::number(number)});
  }
  return controls;
}

// The casts run from most to least specific. EditBox comes first, and QAbstractButton covers both
// the push buttons and the radio buttons. An unknown kind yields an empty string, the same as a
// label with no text.
QString TextOf(QWidget* widget) {
  if (auto* box = qobject_cast<EditBox*>(widget)) return ToQString(box->text());
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return {};
}

// Chooses a list entry as the user does: opens the list and clicks the entry.
void ChooseEntry(QComboBox* combo, const QString& entry) {
  // The list is opened by the call, not by a click, and the test waits until its view is visible
  // before reading item places from it.
  combo->showPopup();
  auto* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  // The row is found by the entry's text, so the click lands on that entry whatever its position
  // in the list.
  QModelIndex index = view->model()->index(combo->findText(entry), 0);
  // Scrolling first keeps the entry inside the viewport, so the centre of its visual rectangle can
  // actually be clicked.
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  // The list closes once the click has been taken as a choice; waiting for that lets the caller
  // check the status line and the file afterwards.
  QTRY_VERIFY(!view->isVisible());
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void frameIsFixedWithCaptionAndMinimiseButton() {
    QtWindowWorld world;
    MainWindow& window = *world.window;
    QCOMPARE(window.windowTitle(), U(" Ornivex 工具 -- Talvern V1.3"));
    // A minimum and maximum of the same size keep the window from being resized.
    QCOMPARE(window.minimumSize(), QSize(594, 470));
    QCOMPARE(window.maximumSize(), QSize(594, 470));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QRect screen = window.screen()->availableGeometry();
    // A tolerance of one pixel allows for an odd difference between screen and frame, which cannot
    // be halved exactly.
    QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);
  }

  void everyControlHasItsNameKindPlaceAndText() {
    QtWindowWorld world;
    for (const ExpectedControl& expected : ExpectedControls()) {
      auto* widget = world.window->findChild<QWidget*>(expected.name);
      QVERIFY2(widget != nullptr, qPrintable(expected.name));
      QCOMPARE(widget->metaObject()->className(), expected.className);
      QWidget* parent = widget->parentWidget();
      // A parent that is the window maps to an empty name, matching the empty parent field of the
      // expected rows.
      QCOMPARE(parent == world.window.get() ? QString() : parent->objectName(), expected.parent);
      QCOMPARE(widget->geometry(), expected.place);
      QCOMPARE(TextOf(widget), expected.text);
    }
    auto* tips = world.window->findChild<QWidget*>(U("气球提示框"));
    QVERIFY(tips != nullptr);
    QVERIFY(!tips->isVisible());
    QCOMPARE(tips->parentWidget()->objectName(), U("分组框3"));
    // The tip widget is a hidden child of 分组框3, and its negative y puts it partly above that group
    // box's top edge.
    QCOMPARE(tips->geometry(), QRect(66, -14, 24, 24));
  }

  void comboBoxesHaveTheirFixedListsAndNoChosenEntry() {
    QtWindowWorld world;
    const std::pair<const char*, QStringList> lists[] = {
        {"层次组合框", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
        {"延时组合框", {"1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000", "9000"}},
    };
    for (const auto& [name, entries] : lists) {
      auto* combo = world.Find<QComboBox>(name);
      QStringList items;
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      QCOMPARE(items, entries);
      // An index of -1 means no entry is chosen, even though the editable field shows text ("2"
      // and "0" in the expected layout).
      QCOMPARE(combo->currentIndex(), -1);
      QVERIFY(combo->isEditable());
      // The widest entry fits the field whole.
      QLineEdit* field = combo->lineEdit();
      // The 4 pixels leave a small margin, so the longest entry ("15" or "9000") shows whole in
      // the field.
      QVERIFY(field->fontMetrics().horizontalAdvance(entries.back()) + 4 <= field->width());
    }
  }

  void onlyTheFirstCategoryIsSelected() {
    QtWindowWorld world;
    for (int number = 1; number <= 20; ++number) {
      auto* button = world.Find<QRadioButton>(("分类" + std::to_string(number)).c_str());
      QCOMPARE(button->isChecked(), number == 1);
    }
  }

  void coloursFontsAndPointers() {
    QtWindowWorld world;
    auto colour = [&](const char* name, QPalette::ColorRole role) {
      return world.Find<QWidget>(name)->palette().color(role);
    };
    QCOMPARE(colour("分类7", QPalette::WindowText), QColor(96, 96, 96));
    QCOMPARE(colour("层次标签", QPalette::WindowText), QColor(96, 96, 96));
    QCOMPARE(colour("标签2", QPalette::WindowText), QColor(46, 117, 143));
    QCOMPARE(colour("当前状态", QPalette::Text), QColor(128, 128, 128));
    QCOMPARE(colour("一级结果框", QPalette::Base), QColor(Qt::white));
    QCOMPARE(colour("一级结果框", QPalette::Text), QColor(Qt::black));
    // The others have the window's font, the system's Chinese GUI font of 12 pixels.
    for (const char* name : {"层次标签", "分类9", "标签3", "当前状态", "一级结果框", "软件配置"}) {
      // Each of these widgets is checked for a 12-pixel font; the combo box's line edit is a
      // separate child and is checked on its own below.
      QCOMPARE(world.Find<QWidget>(name)->font().pixelSize(), 12);
    }
    QCOMPARE(world.Find<QComboBox>("延时组合框")->lineEdit()->font().pixelSize(), 12);
    for (const char* name : {"开始抓取", "去除重复", "简单超文本框"}) {
      QFont font = world.Find<QWidget>(name)->font();
      QCOMPARE(font.family(), U("宋体"));
      QCOMPARE(font.pixelSize(), 12);
      QCOMPARE(font.weight(), QFont::Normal);
    }
    for (const char* name : {"开始抓取", "去除重复", "结果提纯", "软件配置", "分类1", "分类20", "层次组合框",
                             "延时组合框", "层次标签", "延时标签"}) {
      QCOMPARE(world.Find<QWidget>(name)->cursor().shape(), Qt::PointingHandCursor);
    }
    // The cursor shape is checked on the line edit as well, because a pointer over the field is
    // taken from that child.
    QCOMPARE(world.Find<QComboBox>("延时组合框")->lineEdit()->cursor().shape(), Qt::PointingHandCursor);
    for (const char* name : {"标签1", "分组框3", "当前状态"}) {
      QVERIFY(world.Find<QWidget>(name)->cursor().shape() != Qt::PointingHandCursor);
    }
  }

  void theNineTipsAreAttachedInOrder() {
    QtWindowWorld world;
    std::vector<std::pair<QString, QString>> expected = {
        {U("层次标签"), U("一般情况下选择1-2层即可抓取很多了！")},
        {U("延时标签"), U("这是和谷歌 官方系统网站的 链接延时设置\n\n1000=1秒，一般的网速 2-5秒比较合适！")},
        {U("软件配置"), U("此功能用于设制二十项关键词分类的名称等！")},
        {U("结果提纯"), U("分析抓取到的结果\n\n未包含种子关键词的将被过虑删除！")},
        {U("去除重复"), U("分析抓取到的结果，过虑重复的括展关键词！")},
        {U("开始抓取"), U("开始按照预设的种子进行抓取工作")},
        {U("关键词编辑框"), U("在此录入种子关键词\n\n一行一个！")},
        {U("一级结果框"), U("鼠标左键双击，即可复制内容！")},
        {U("简单超文本框"), U("点击下载更多实用软件！")},
    };
    // The whole vector is compared, so both the text of each tip and the order of attachment must
    // match.
    QCOMPARE(TipsOf(*world.window), expected);
  }

  void aTipShowsAfterTheRestAndGoesAwayAfterItsTime() {
    QtWindowWorld world;
    auto* button = world.Find<QPushButton>("开始抓取");
    // Moving the mouse first places the pointer over the button, so the enter event agrees with
    // where the pointer is.
    QTest::mouseMove(button, button->rect().center());
    QPointF centre = button->rect().center();
    QEnterEvent enter(centre, button->mapToGlobal(centre), button->mapToGlobal(centre));
    TooltipWatcher watcher;
    QCoreApplication::sendEvent(button, &enter);
    // The long timeouts only bound the wait; the elapsed times checked below are what hold the
    // timing rules.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 30000);
    QCOMPARE(QToolTip::text(), U("开始按照预设的种子进行抓取工作"));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hiddenAt >= 0, 30000);
    // A timer fires at its time or later: 600 ms of rest before the tip, 5000 ms of the tip (a coarse
    // timer may fire up to 5% early).
    QVERIFY2(watcher.shownAt >= 570, qPrintable(QString::number(watcher.shownAt)));
    // 570 is 600 less 5%, and 4750 is 5000 less 5%.
    QVERIFY2(watcher.hiddenAt - watcher.shownAt >= 4750,
             qPrintable(QString::number(watcher.hiddenAt - watcher.shownAt)));
  }

  void aCategoryButtonLoadsThatCategory() {
    QtWindowWorld world;
    QTest::mouseClick(world.Find<QRadioButton>("分类3"), Qt::LeftButton);
    QVERIFY(world.Find<QRadioButton>("分类3")->isChecked());
    QVERIFY(!world.Find<QRadioButton>("分类1")->isChecked());
    QCOMPARE(ToQString(world.Find<EditBox>("关键词编辑框")->text()), U("第三类种子\n"));
    QCOMPARE(ToQString(world.Find<EditBox>("一级结果框")->text()), U("第三类结果\n"));
    // Switching category leaves the status line as it was.
    QCOMPARE(world.Status(), U("  当前状态： 更新并保存了 种子关键词！"));
    // Typing into the seed box now saves category 3's file.
    auto* seeds = world.Find<EditBox>("关键词编辑框");
    QTest::keyClick(seeds, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(seeds, "x");
    // The saved file is compared as GBK bytes with a CR LF, while the box text above was compared
    // after ToQString against a lone LF.
    QCOMPARE(world.dir.Read("data/zz-3.txt"), Gbk("第三类种子\r\nx"));
  }

  void depthAndDelayChoicesRewriteTheFile() {
    QtWindowWorld world;
    auto* depth = world.Find<QComboBox>("层次组合框");
    // What the user typed into the field gives way to the chosen entry.
    depth->lineEdit()->setText("7");
    ChooseEntry(depth, "12");
    QCOMPARE(world.Status(), U("  当前状态： 种子关键词括展深度 更新为 \"12\" ！"));
    QCOMPARE(depth->currentText(), U("12"));
    std::string expected = ConfigurationBytes();
    // Only the first byte of the configuration changes: the one-digit depth at its start becomes
    // "12".
    expected.replace(0, 1, "12");
    QCOMPARE(world.dir.Read("data/vantor.txt"), expected);

    ChooseEntry(world.Find<QComboBox>("延时组合框"), "3000");
    QCOMPARE(world.Status(), U("  当前状态： 和淘宝官方系统链接的延时处理时间 更新为 \"3000\" ！"));
    // The 5 bytes "\r\n0\r\n" hold the delay line; they become "\r\n3000\r\n", and the depth
    // change from before is kept.
    expected.replace(expected.find("\r\n0\r\n"), 5, "\r\n3000\r\n");
    QCOMPARE(world.dir.Read("data/vantor.txt"), expected);
  }

  void enterInAComboFieldChoosesNothing() {
    QtWindowWorld world;
    auto* depth = world.Find<QComboBox>("层次组合框");
    depth->setFocus();
    depth->lineEdit()->setText("5");
    // An editable combo box can add typed text as a new entry when Return is pressed; the
    // unchanged file, the unchanged status and a count of 15 show that nothing was added or
    // chosen.
    QTest::keyClick(depth, Qt::Key_Return);
    QCOMPARE(world.dir.Read("data/vantor.txt"), ConfigurationBytes());
    QCOMPARE(world.Status(), U("  当前状态： 更新并保存了 种子关键词！"));
    QCOMPARE(depth->count(), 15);
  }

  // The field's text matches an entry; focus coming and going and the list opening and closing choose
  // nothing (a choice would rewrite the file with the same bytes, but the status line would tell).
  void focusAndTheListOpeningChooseNothing() {
    QtWindowWorld world;
    auto* depth = world.Find<QComboBox>("层次组合框");
    depth->setFocus();
    world.Find<QWidget>("关键词编辑框")->setFocus();
    depth->setFocus();
    depth->showPopup();
    QTRY_VERIFY(depth->view()->isVisible());
    depth->hidePopup();
    world.Find<QWidget>("一级结果框")->setFocus();
    QCOMPARE(world.Status(), U("  当前状态： 更新并保存了 种子关键词！"));
    QCOMPARE(depth->currentText(), U("2"));
  }

  // The program sets the field without choosing an entry: the list opens on the entry that the field
  // shows, and an arrow key steps on from it and chooses.
  void theListAndTheArrowKeysStartFromTheShownEntry() {
    QtWindowWorld world;
    auto* depth = world.Find<QComboBox>("层次组合框");
    // Choosing "5" first gives the box a chosen entry that differs from what the program then puts
    // in the field.
    ChooseEntry(depth, "5");
    SetControlText(Control::层次组合框, "12");
    depth->showPopup();
    QTRY_VERIFY(depth->view()->isVisible());
    // Row 11 is the zero-based row of the entry "12", the value the field now shows.
    QCOMPARE(depth->view()->currentIndex().row(), 11);
    depth->hidePopup();
    depth->setFocus();
    // One Down key steps from "12" to "13" and chooses it, so the status line reports 13 and the
    // file starts with the line "13".
    QTest::keyClick(depth, Qt::Key_Down);
    QCOMPARE(world.Status(), U("  当前状态： 种子关键词括展深度 更新为 \"13\" ！"));
    QCOMPARE(world.dir.Read("data/vantor.txt").substr(0, 4), "13\r\n");
  }

  void doubleClickCopiesTheBoxAndReports() {
    QtWindowWorld world;
    MessageWatcher watcher;
    auto* results = world.Find<EditBox>("一级结果框");
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    // Exactly one message box is seen, and it is modal; the clipboard and the status line are
    // checked after it.
    QCOMPARE(int(watcher.seen().size()), 1);
    QCOMPARE(watcher.seen()[0].title, U("剪切关键词成功！"));
    QCOMPARE(watcher.seen()[0].text, U("已经将 括展关键词结果 存放在剪切版中"));
    QVERIFY(watcher.seen()[0].modal);
    QCOMPARE(QGuiApplication::clipboard()->text(), U("苹果价格\n"));
    QCOMPARE(world.Status(), U("  当前状态： 剪切 括展关键词到剪切版 成功！"));

    // The seed box behaves the same way, with its own clipboard text and its own status line.
    QTest::mouseDClick(world.Find<EditBox>("关键词编辑框")->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(QGuiApplication::clipboard()->text(), U("苹果\n香蕉"));
    QCOMPARE(world.Status(), U("  当前状态： 剪切 种子关键词到剪切版 成功！"));
  }

  void pressingABoxWritesItsHint() {
    QtWindowWorld world;
    // A press alone, with no release, is enough to write the hint.
    QTest::mousePress(world.Find<EditBox>("一级结果框")->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(world.Status(), U("  当前状态： 双击此处、即可复制、已经抓取到的、这些括展关键词、的内容 ！"));
    // The release ends the press before the other box is clicked, so no drag or double click is
    // left half done.
    QTest::mouseRelease(world.Find<EditBox>("一级结果框")->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseClick(world.Find<EditBox>("关键词编辑框")->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(world.Status(), U("  当前状态： 双击此处 即可复制 种子关键词的内容 ！"));
  }

  void escapeClosesTheWindowFromAnyControl() {
    QtWindowWorld world;
    QWidget* targets[] = {
        world.Find<QWidget>("关键词编辑框"), world.Find<QWidget>("一级结果框"),
        world.Find<QWidget>("当前状态"),     world.Find<QComboBox>("层次组合框")->lineEdit(),
        world.Find<QWidget>("分类5"),        world.Find<QWidget>("开始抓取"),
    };
    for (QWidget* target : targets) {
      // Escape hides the window, so each pass shows it again and waits until it is exposed and
      // active before giving the target focus.
      world.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(world.window.get()));
      world.window->activateWindow();
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Escape);
      QVERIFY2(!world.window->isVisible(), qPrintable(target->objectName()));
    }
  }

  void theSettingsButtonActsOnThePressNotOnTheKeyboard() {
    QtWindowWorld world;
    auto* button = world.Find<QPushButton>("软件配置");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // The 50 ms leave time for a window to appear, so if Space had opened one, the loop below
    // would catch it.
    QTest::qWait(50);
    for (QWidget* widget : QApplication::topLevelWidgets())
      QVERIFY(!widget->isVisible() || widget == world.window.get());

    MessageWatcher watcher;
    bool opened = false;
    // The callback records that the configuration window appeared and closes it, so the test can
    // go on.
    WhenConfigurationWindowShows([&](QWidget& window) {
      opened = true;
      window.close();
    });
    // The window opens on the press: opened is awaited before the release is sent.
    QTest::mousePress(button, Qt::LeftButton);
    QTRY_VERIFY(opened);
    QTest::mouseRelease(button, Qt::LeftButton);
    // Exactly one message box is shown across both the key press and the mouse press.
    QCOMPARE(int(watcher.seen().size()), 1);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
