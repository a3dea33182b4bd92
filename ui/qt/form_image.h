#pragma once
// An image box: the picture either stretched to the box (and so centred), or scaled
// proportionally to fit and placed at the top left. Transparent pictures show the
// window's colour through.
#include <QPixmap>
#include <QWidget>

namespace kv::ui {

class FormImage : public QWidget {
  public:
    enum class Fit { stretch, proportional };

    FormImage(QPixmap picture, Fit fit, QWidget* parent);

    const QPixmap& picture() const { return picture_; }
    // Where the picture is drawn, in the box's own coordinates.
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    Fit fit_;
};

} // namespace kv::ui
