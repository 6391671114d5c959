// Buttons: command button, picture button, check box, radio button.
//
// Every button raises `clicked` (no arguments) when the operator presses it
// with the mouse or the Space key, when Enter is pressed while it has the
// focus, and when its window clicks it as the default or cancel button (the
// window does that for Enter and Esc, see window.h). "&X" in the text makes
// Alt+X press it.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace rt::ui {

// CommandButton: a push button. Default makes it the button that Enter
// presses in its window (when the focus is not on another button); Cancel
// the one that Esc presses. Both register with the window holding the
// button, also when they are set before the button is placed.
class RT_EXPORT CommandButton : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ isCancel WRITE setCancel)
public:
    explicit CommandButton(QObject* parent = nullptr);
    QPushButton* button() const;

    QString text() const override;
    void setText(const QString& text) override;
    bool isDefault() const { return default_; }
    void setDefault(bool v);
    bool isCancel() const { return cancel_; }
    void setCancel(bool v);

protected:
    void placed() override;

private:
    void registerWithWindow();
    bool default_ = false;
    bool cancel_ = false;
};

// PictureButton: a command button showing a picture (file or stock name)
// beside its text; DisabledName is shown while it is disabled.
class RT_EXPORT PictureButton : public CommandButton {
    Q_OBJECT
    Q_PROPERTY(QString PictureName READ pictureName WRITE setPictureName)
    Q_PROPERTY(QString DisabledName READ disabledName WRITE setDisabledName)
public:
    explicit PictureButton(QObject* parent = nullptr);
    QString pictureName() const { return pictureName_; }
    void setPictureName(const QString& name);
    QString disabledName() const { return disabledName_; }
    void setDisabledName(const QString& name);

private:
    void updateIcon();
    QString pictureName_;
    QString disabledName_;
};

// CheckBox: checked or not; with ThreeState a third state (ThirdState
// true, Checked false). A click goes unchecked -> checked -> third ->
// unchecked. Setting Checked clears ThirdState and the other way round.
class RT_EXPORT CheckBox : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool ThreeState READ threeState WRITE setThreeState)
    Q_PROPERTY(bool ThirdState READ thirdState WRITE setThirdState)
    Q_PROPERTY(bool LeftText READ leftText WRITE setLeftText)
public:
    explicit CheckBox(QObject* parent = nullptr);
    QCheckBox* checkBox() const;

    QString text() const override;
    void setText(const QString& text) override;
    bool isChecked() const;
    void setChecked(bool v);
    bool threeState() const;
    void setThreeState(bool v);
    bool thirdState() const;
    void setThirdState(bool v);
    bool leftText() const;
    void setLeftText(bool v);
};

// RadioButton: one of a group of which at most one is checked. The group
// is every radio button with the same parent that lies in the same group
// box (the smallest group box, among the controls of that parent, whose
// rectangle holds the button), or in none. Checking one, by a click or by
// code, unchecks the others of its group; clicking a checked one keeps it
// checked.
class RT_EXPORT RadioButton : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool LeftText READ leftText WRITE setLeftText)
public:
    explicit RadioButton(QObject* parent = nullptr);
    QRadioButton* radioButton() const;

    QString text() const override;
    void setText(const QString& text) override;
    bool isChecked() const;
    void setChecked(bool v);
    bool leftText() const;
    void setLeftText(bool v);

    // The other radio buttons of this one's group.
    QList<RadioButton*> groupMates() const;

private:
    void uncheckMates();
};

}  // namespace rt::ui
