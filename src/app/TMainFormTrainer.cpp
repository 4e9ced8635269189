// The practice mode ("Übungsmodus"): the speed rises step by step while a passage loops.
// The plan and its arithmetic are SpeedTrainer's; here the menu items, the dialog that
// asks for the plan, the status bar's label, and the play loop's passes fed to it.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLocale>
#include <QStatusBar>

#include "KeepsItsTexts.h"
#include "TMainForm.h"

namespace sonvira {
namespace {

constexpr int kEndedLabelMs = 3000;  // how long "Übungsmodus beendet" stays

}  // namespace

void TMainForm::ConnectTrainerCommands() {
    TrainerLabel = new QLabel(this);
    TrainerLabel->setObjectName("TrainerLabel");
    TrainerLabel->hide();
    MarkKeepsItsTexts(TrainerLabel);  // set in the window's language as the practice goes on
    statusBar()->addPermanentWidget(TrainerLabel);
    TrainerLabelHide = new QTimer(this);
    TrainerLabelHide->setSingleShot(true);
    connect(TrainerLabelHide, &QTimer::timeout, TrainerLabel, &QLabel::hide);
    AskTrainerPlan = [this](const TrainerPlan& last) { return DefaultAskTrainerPlan(last); };
    connect(MenuItem("bungsmodus1"), &QAction::triggered, this, &TMainForm::TrainerClick);
    connect(MenuItem("bungsmodusbeenden1"), &QAction::triggered, this, &TMainForm::EndTrainerClick);
    MenuItem("bungsmodusbeenden1")->setEnabled(false);
}

std::optional<TrainerPlan> TMainForm::DefaultAskTrainerPlan(const TrainerPlan& last) {
    QDialog dialog(this);
    dialog.setWindowTitle(Tr("Übungsmodus"));
    auto* rows = new QFormLayout(&dialog);
    const auto row = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, &dialog);
        field->setAccessibleName(label->text());
        label->setBuddy(field);
        rows->addRow(label, field);
    };
    auto* start = new TFloatSpinEdit(kTrainerMinSpeed, kTrainerMaxSpeed, 0.05, last.start, &dialog);
    auto* step = new TFloatSpinEdit(0.01, kTrainerMaxSpeed - kTrainerMinSpeed, 0.01, last.step, &dialog);
    auto* target = new TFloatSpinEdit(kTrainerMinSpeed, kTrainerMaxSpeed, 0.05, last.target, &dialog);
    auto* passes = new QSpinBox(&dialog);
    passes->setRange(1, kTrainerMaxPasses);
    passes->setValue(last.passesPerStep);
    row(Tr("Anfangstempo:"), start);
    row(Tr("Schritt:"), step);
    row(Tr("Zieltempo:"), target);
    row(Tr("Durchgänge je Tempo:"), passes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    rows->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TrainerPlan{start->Value(), step->Value(), target->Value(), passes->value()};
}

// The practice starts at the passage's start, playing: its first pass is a whole one, and
// a user who has just set the plan up wants to hear it.
void TMainForm::TrainerClick() {
    if (Busy() || Doc.DataSize == 0) return;
    const TrainerPlan last = DecodePlan(Settings.Get(kTrainerSetting).value_or("")).value_or(TrainerPlan{});
    const std::optional<TrainerPlan> asked = AskTrainerPlan(last);
    // The dialog ran the event loop: a job may have started meanwhile.
    const std::optional<TrainerPlan> plan = asked ? CheckedPlan(*asked) : std::nullopt;
    if (!plan || Busy()) return;
    Settings.Set(kTrainerSetting, EncodePlan(*plan));
    Settings.Save();
    Trainer_.End();
    SchleifeCheck->setChecked(true);
    SetTrainerSpeed(plan->start);
    Trainer_.Begin(*plan);
    TrainerLabelHide->stop();
    ShowTrainer();
    MenuItem("bungsmodusbeenden1")->setEnabled(true);
    SetPlayPosition(playback_.SelectionRange().start);
    // Read after the jump: a block rendered before it and published since cannot count.
    seenLoopPasses_ = State.LoopPasses.load();
    if (!playback_.Playing() && PlayBtn->isEnabled()) PlayBtnClick();
}

void TMainForm::EndTrainerClick() { EndTrainer(); }

void TMainForm::EndTrainer() {
    if (!Trainer_.Running()) return;
    Trainer_.End();
    TrainerLabel->setText(Tr("Übungsmodus beendet"));
    TrainerLabel->setAccessibleName(TrainerLabel->text());
    TrainerLabelHide->start(kEndedLabelMs);
    MenuItem("bungsmodusbeenden1")->setEnabled(false);
}

void TMainForm::FollowTrainer() {
    // The count wraps round after 2^31 passes; the difference stays right.
    const int32_t passes = State.LoopPasses.load();
    const auto ended = static_cast<int32_t>(static_cast<uint32_t>(passes) - static_cast<uint32_t>(seenLoopPasses_));
    seenLoopPasses_ = passes;
    if (!Trainer_.Running() || ended <= 0) return;
    if (const std::optional<double> speed = Trainer_.PassesEnded(ended)) SetTrainerSpeed(*speed);
    ShowTrainer();
}

void TMainForm::SetTrainerSpeed(double speed) {
    trainerSetsSpeed_ = true;
    SpeedEd->SetValue(speed);  // the pitch follows when coupled, as for a typed speed
    trainerSetsSpeed_ = false;
}

void TMainForm::ShowTrainer() {
    // The speed as the speed field shows it.
    const QString speed = QLocale::c().toString(Trainer_.Speed(), 'f', 2);
    const QString pass = QString::number(Trainer_.Pass());
    const QString text = Trainer_.AtTarget() ? Tr("Üben: Durchgang %1, Tempo %2, Ziel erreicht").arg(pass, speed)
                                             : Tr("Üben: Durchgang %1, Tempo %2").arg(pass, speed);
    TrainerLabel->setText(text);
    TrainerLabel->setAccessibleName(Tr("Übungsmodus") + ": " + text);
    TrainerLabel->show();
}

}  // namespace sonvira
