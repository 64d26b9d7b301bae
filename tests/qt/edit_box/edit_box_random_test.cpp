// Long random sequences of what a user and the program do to an edit box: keys, typing, clicks, double
// and triple clicks, drags, wheel steps of every size, compositions of an input method, resizes, font
// changes, sets and appends, on texts with wrapped lines, very long lines, CR LF, lone CRs and LFs, GBK
// pairs and bytes that do not decode. After every step the caret and the other end of the selection
// stand where a character begins, the line index is the index of the bytes, and the view's top row
// exists; every step is painted. The build tree of scripts/test runs it under AddressSanitizer and
// UndefinedBehaviorSanitizer too.
//
//   edit_box_random_tests [STEPS]     (default 1500 steps for each of the seeds)

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "qt/edit_box/box_text.h"
#include "qt/edit_box/edit_box.h"

namespace {

int stepsPerSeed = 1500;

// Pieces of text that make the cases: Latin words, GBK pairs (长, 词), a stray lead byte, a byte
// that never begins a pair, lone CRs and LFs, CR LF, blanks.
const char* const kPieces[] = {"word ", "ab", "\xB3\xA4", "\xB4\xCA", "\xB0", "\xFF", "\r", "\n",
                               "\r\n", " ",  "\t", "x"};

class RandomUser {
 public:
  RandomUser(EditBox& box, unsigned seed) : box_(box), random_(seed) {}

  std::string Step() {
    switch (Pick(14)) {
      case 0:
        return Keys();
      case 1:
        return Typing();
      case 2:
      case 3:
        return Click();
      case 4:
        return Wheel();
      case 5:
        return Composition();
      case 6:
        return Resize();
      case 7:
        return FontSize();
      case 8:
        return Set();
      case 9:
        return Append();
      case 10:
        return Drag();
      default:
        return Keys();
    }
  }

 private:
  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }

  std::string RandomText(int pieces) {
    std::string text;
    for (int i = 0; i < pieces; ++i) text += kPieces[Pick(std::size(kPieces))];
    return text;
  }

  // Wrapped lines, a very long line, many short lines, or a few pieces.
  std::string RandomDocument() {
    switch (Pick(4)) {
      case 0: {
        std::string text;
        for (int i = Pick(60); i > 0; --i) text += RandomText(Pick(30)) + "\r\n";
        return text;
      }
      case 1: {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += kPieces[Pick(4)];
        return text;
      }
      case 2:
        return RandomText(Pick(400));
      default:
        return RandomText(Pick(6));
    }
  }

  QPoint RandomPoint() {
    const QWidget* viewport = box_.viewport();
    return QPoint(Pick(viewport->width() + 20) - 10, Pick(viewport->height() + 20) - 10);
  }

  std::string Keys() {
    static const std::pair<Qt::Key, Qt::KeyboardModifiers> kKeys[] = {
        {Qt::Key_Left, {}},          {Qt::Key_Right, {}},         {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},          {Qt::Key_Home, {}},          {Qt::Key_End, {}},
        {Qt::Key_PageUp, {}},        {Qt::Key_PageDown, {}},      {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Backspace, {}},     {Qt::Key_Delete, {}},        {Qt::Key_Return, {}},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ControlModifier},
    };
    const auto& [key, modifiers] = kKeys[Pick(std::size(kKeys))];
    QTest::keyClick(&box_, key, modifiers);
    return "key " + std::to_string(key) + " " + std::to_string(modifiers.toInt());
  }

  std::string Typing() {
    static const char* const kTyped[] = {"a", "Z", " ", "\xe9\x95\xbf", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    const char* typed = kTyped[Pick(std::size(kTyped))];
    // A key press that carries the text, as the window system gives a key of the keyboard's layout.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
    QCoreApplication::sendEvent(&box_, &key);
    return std::string("type ") + typed;
  }

  std::string Click() {
    const QPoint point = RandomPoint();
    const int clicks = 1 + Pick(3);
    QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, point);
    if (clicks >= 2) QTest::mouseDClick(box_.viewport(), Qt::LeftButton, {}, point);
    if (clicks == 3) QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, point);
    return "click " + std::to_string(clicks) + " at " + std::to_string(point.x()) + "," + std::to_string(point.y());
  }

  std::string Drag() {
    const QPoint from = RandomPoint();
    const QPoint to = RandomPoint();
    QTest::mousePress(box_.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, box_.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box_.viewport(), &move);
    QTest::mouseRelease(box_.viewport(), Qt::LeftButton, {}, to);
    return "drag";
  }

  std::string Wheel() {
    static const int kAngles[] = {120, -120, 15, -15, 40, -40, 360, -720};
    QPoint pixels;
    QPoint angle(0, kAngles[Pick(std::size(kAngles))]);
    if (Pick(3) == 0) pixels = QPoint(0, Pick(61) - 30);
    const QPointF at(20, 20);
    QWheelEvent wheel(at, box_.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box_.viewport(), &wheel);
    return "wheel " + std::to_string(angle.y()) + " pixels " + std::to_string(pixels.y());
  }

  std::string Composition() {
    static const char* const kPreedits[] = {"zhong", "", "n", "\xe4\xb8\xad\xe6\x96\x87"};
    QInputMethodEvent input(QString::fromUtf8(kPreedits[Pick(std::size(kPreedits))]), {});
    if (Pick(3) == 0) input.setCommitString(QString::fromUtf8("\xe4\xb8\xad"), -Pick(2), Pick(2));
    QCoreApplication::sendEvent(&box_, &input);
    return "composition";
  }

  std::string Resize() {
    box_.resize(40 + Pick(300), 30 + Pick(400));
    return "resize";
  }

  std::string FontSize() {
    QFont font = box_.font();
    font.setPointSize(6 + Pick(20));
    box_.setFont(font);
    return "font";
  }

  std::string Set() {
    box_.SetText(RandomDocument());
    return "set";
  }

  std::string Append() {
    box_.Append(Pick(2) == 0 ? RandomText(Pick(8)) : RandomDocument());
    return "append";
  }

  EditBox& box_;
  std::mt19937 random_;
};

// What must hold after every step; the first fault that does not, or empty.
QString Fault(const EditBox& box) {
  const BoxDocument& document = box.document();
  if (!document.IsCaretPlace(box.caretPosition())) return QStringLiteral("the caret is not at a caret place");
  if (!document.IsCaretPlace(box.anchorPosition())) return QStringLiteral("the anchor is not at a caret place");
  BoxText fresh;
  fresh.Set(document.bytes());
  const BoxText& lines = document.text();
  if (lines.LineCount() != fresh.LineCount()) return QStringLiteral("the line index has another count");
  for (std::size_t line = 0; line < lines.LineCount(); ++line) {
    if (lines.LineStart(line) != fresh.LineStart(line)) return QStringLiteral("the line index differs");
  }
  const BoxView& view = box.view();
  const BoxView::Place top = view.Top();
  if (top.line >= lines.LineCount()) return QStringLiteral("the top line does not exist");
  if (top.piece >= view.PieceCount(top.line)) return QStringLiteral("the top piece does not exist");
  if (top.row < 0 || top.row >= view.Shown(top.line, top.piece).layout.lineCount())
    return QStringLiteral("the top row does not exist");
  return {};
}

}  // namespace

class EditBoxRandomTest : public QObject {
  Q_OBJECT

 private slots:
  void randomSequencesKeepTheBoxValid() {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      EditBox box;
      box.resize(218, 200);
      box.show();
      box.activateWindow();
      box.setFocus();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      RandomUser user(box, seed);
      for (int step = 0; step < stepsPerSeed; ++step) {
        const std::string what = user.Step();
        box.viewport()->repaint();
        const QString fault = Fault(box);
        if (!fault.isEmpty()) {
          QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (%3): %4")
                               .arg(seed)
                               .arg(step)
                               .arg(QString::fromStdString(what), fault)));
        }
      }
    }
  }
};

int main(int argc, char* argv[]) {
  if (argc > 1 && std::atoi(argv[argc - 1]) > 0) {
    stepsPerSeed = std::atoi(argv[argc - 1]);
    --argc;
  }
  QApplication application(argc, argv);
  EditBoxRandomTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "edit_box_random_test.moc"
