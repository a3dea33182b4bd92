#pragma once
// The version window: the identification of the images the build carries, one line per
// listed image under a heading. Created hidden at start-up; edition A shows it (not
// modally) with a caption of its own. Every showing rebuilds the list; "&Ok" hides it.
#include <QDialog>
#include <QString>
#include <cstdint>

class QListWidget;
class QPushButton;

class TForm4 : public QDialog {
  public:
    explicit TForm4(QWidget* parent = nullptr);

    // Sets the caption and shows the window without blocking its caller; an open window
    // comes to the front.
    void showVersions(const QString& caption);

    // Appends one identification line; position counts the lines already added.
    void addIdentLine(std::int32_t position, const char* deviceName, std::uint8_t boardIndex,
                      std::uint8_t prepCode);
    // Appends the heading, the separator and a line per listed image.
    void fillVersionList();

    QListWidget* ListBox1;
    QPushButton* Button1;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void Button1Click();
    void appendLine(const QString& text);
};
