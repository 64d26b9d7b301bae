#include "qt/qt_surface.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <algorithm>
#include <future>
#include <memory>

#include "qt/balloon_tips.h"
#include "qt/edit_box/edit_box.h"
#include "qt/gbk_qstring.h"

namespace {

// The message box that ShowMessage shows: no icon, no owner, the buttons of the set.
QMessageBox* NewMessageBox(const Text& text, int buttonSet, const Text& title) {
  auto* box = new QMessageBox();
  box->setIcon(QMessageBox::NoIcon);
  box->setWindowTitle(ToQString(title));
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(text));
  if (buttonSet == kButtonsYesNoCancel) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Closing the box by its caption bar counts as Cancel.
    box->setEscapeButton(QMessageBox::Cancel);
  } else if (buttonSet == kButtonsYesNo) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
  }
  // The system's message boxes have plain buttons.
  for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
  return box;
}

int AnswerOf(QMessageBox& box) {
  // A box closed by its caption bar has not yet recorded its escape button when it reports that it
  // finished.
  QAbstractButton* clicked = box.clickedButton() != nullptr ? box.clickedButton() : box.escapeButton();
  switch (box.standardButton(clicked)) {
    case QMessageBox::Yes:
      return kAnswerYes;
    case QMessageBox::No:
      return kAnswerNo;
    case QMessageBox::Cancel:
      return kAnswerCancel;
    default:
      return kAnswerOk;
  }
}

Text ReadText(QWidget* widget) {
  if (auto* box = qobject_cast<EditBox*>(widget)) return box->text();
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return ToText(line->text());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return ToText(combo->currentText());
  return {};
}

}  // namespace

QtSurface::QtSurface(EventSink sink)
    : sink_(std::move(sink)),
      calls_(
          [this](std::function<void()> run) {
            QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
          },
          [this] { return OnUiThread(); }) {}

void QtSurface::Register(Control control, QWidget* widget) {
  widgets_[static_cast<int>(control)] = widget;
}

QWidget* QtSurface::Widget(Control control) const {
  return widgets_[static_cast<int>(control)].data();
}

void QtSurface::Raise(Control control, UiEvent event) {
  if (sink_) sink_(control, event);
}

bool QtSurface::OnUiThread() const {
  return QThread::currentThread() == thread();
}

void QtSurface::Close() {
  calls_.Close();
  // A worker's open message box goes with the program; the worker gets the box's escape answer.
  for (const WorkerMessage& message : workerMessages_) {
    message.answer->set_value(UnansweredMessage(message.buttonSet));
    delete message.box;
  }
  workerMessages_.clear();
}

Text QtSurface::GetControlText(Control control) {
  Text text;
  Execute([&] { text = ReadText(Widget(control)); });
  return text;
}

void QtSurface::ReadControlText(Control control, const std::function<void(std::string_view)>& read) {
  Execute([&] {
    // An edit box holds its text as GBK: the reader gets it as it stands.
    if (auto* box = qobject_cast<EditBox*>(Widget(control))) {
      read(box->text());
      return;
    }
    read(ReadText(Widget(control)));
  });
}

void QtSurface::RunAsOneStep(const std::function<void()>& work) {
  Execute(work);
}

void QtSurface::SetControlText(Control control, const Text& text) {
  Execute([&] {
    QWidget* widget = Widget(control);
    if (auto* box = qobject_cast<EditBox*>(widget)) {
      // The replacement itself raises nothing: the one text-changed event follows it.
      box->SetText(text);
      Raise(control, UiEvent::TextChanged);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      line->setText(ToQString(text));
      // A new status line is read from its beginning; the caret at the end would scroll a long one there.
      line->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QSignalBlocker blocker(combo);
      combo->setEditText(ToQString(text));
    }
  });
}

void QtSurface::AppendControlText(Control control, const Text& text) {
  Execute([&] {
    QWidget* widget = Widget(control);
    if (auto* box = qobject_cast<EditBox*>(widget)) {
      box->Append(text);
      Raise(control, UiEvent::TextChanged);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      // The caret goes behind the appended text, and the view follows it.
      line->setText(line->text() + ToQString(text));
      line->end(false);
    }
  });
}

void QtSurface::CheckControl(Control control) {
  Execute([&] {
    if (auto* button = qobject_cast<QRadioButton*>(Widget(control))) button->setChecked(true);
  });
}

void QtSurface::SetControlCaption(Control control, const Text& text) {
  Execute([&] {
    if (auto* button = qobject_cast<QRadioButton*>(Widget(control))) button->setText(ToQString(text));
  });
}

Text QtSurface::GetSelectedText(Control control) {
  Text text;
  Execute([&] {
    auto* combo = qobject_cast<QComboBox*>(Widget(control));
    if (combo != nullptr && combo->lineEdit() != nullptr) text = ToText(combo->lineEdit()->selectedText());
  });
  return text;
}

int QtSurface::ShowMessage(const Text& text, int buttonSet, const Text& title) {
  if (OnUiThread()) {
    // Modal for every window of the program until it is closed.
    std::unique_ptr<QMessageBox> box(NewMessageBox(text, buttonSet, title));
    box->exec();
    return AnswerOf(*box);
  }
  // From a worker the box holds up that worker alone: the windows stay usable while it is open.
  std::promise<int> answer;
  std::future<int> answered = answer.get_future();
  const bool shown = Execute([&] {
    QMessageBox* box = NewMessageBox(text, buttonSet, title);
    box->setWindowModality(Qt::NonModal);
    workerMessages_.push_back({box, &answer, buttonSet});
    QObject::connect(
        box, &QMessageBox::finished, box,
        [this, box] {
          auto open = std::find_if(workerMessages_.begin(), workerMessages_.end(),
                                   [box](const WorkerMessage& message) { return message.box == box; });
          if (open == workerMessages_.end()) return;
          open->answer->set_value(AnswerOf(*box));
          workerMessages_.erase(open);
          box->deleteLater();
        },
        Qt::SingleShotConnection);
    box->show();
  });
  if (!shown) return UnansweredMessage(buttonSet);
  return answered.get();
}

void QtSurface::MarkControl(Control control, const Text& mark) {
  Execute([&] {
    QWidget* widget = Widget(control);
    auto* group = widget != nullptr ? qobject_cast<QGroupBox*>(widget->parentWidget()) : nullptr;
    if (group == nullptr) return;
    // The group box's own caption is kept aside the first time, so that a mark replaces a mark.
    constexpr char kCaption[] = "ornivexCaption";
    if (!group->property(kCaption).isValid()) group->setProperty(kCaption, group->title());
    group->setTitle(group->property(kCaption).toString() + ToQString(mark));
  });
}

void QtSurface::AttachTooltip(Control control, const Text& tip) {
  Execute([&] {
    QWidget* widget = Widget(control);
    if (widget == nullptr) return;
    if (auto* tips = widget->window()->findChild<BalloonTips*>()) tips->Attach(widget, ToQString(tip));
  });
}

bool QtSurface::CopyToClipboard(const Text& text) {
  bool copied = false;
  Execute([&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    QString characters = ToQString(text);
    clipboard->setText(characters);
    // The platform may refuse the text (no clipboard to own); reading it back tells.
    copied = clipboard->text() == characters;
  });
  return copied;
}
