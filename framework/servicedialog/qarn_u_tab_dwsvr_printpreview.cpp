// Print preview page of the service dialog's tab: every control changes the
// sample dw_printpreview at once (its Modify results are not examined); 确定
// hands the sample to the served DataWindow's print-preview service, which
// copies the sample's zoom and all its print settings onto the DataWindow
// (so settings the print page applied meanwhile are replaced too).
//
// A fixed zoom button disables its edit mask, applies its value and shows
// it in the mask; 自定义 enables the mask, applies the mask's text and puts
// the focus into it; a modified mask applies its text as it stands (the
// mask "###0" admits 0 to 9999, or nothing).
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/n_cst_dwsvr_printpreview.h"
#include "framework-ext/u_dw.h"
#include "runtime/events.h"

namespace {

const QString kPreviewZoom = QStringLiteral("DataWindow.Print.Preview.Zoom='");
const QString kZoom = QStringLiteral("DataWindow.zoom='");

}  // namespace

void qarn_u_tab_dwsvr::bind_printpreview()
{
    const QString clicked = QStringLiteral("clicked");
    const QString modified = QStringLiteral("modified");
    rt::bindEvent(cbx_preview, clicked, this, &qarn_u_tab_dwsvr::cbx_preview_clicked);
    rt::bindEvent(cbx_ruler, clicked, this, &qarn_u_tab_dwsvr::cbx_ruler_clicked);
    rt::bindEvent(em_zoom, modified, this, &qarn_u_tab_dwsvr::em_zoom_modified);
    rt::bindEvent(em_scale, modified, this, &qarn_u_tab_dwsvr::em_scale_modified);
    rt::bindEvent(cb_printpreview_ok, clicked, this, &qarn_u_tab_dwsvr::cb_printpreview_ok_clicked);

    // The zoom buttons: a fixed value, or (value empty) the mask's own text.
    const QPointer<qarn_u_tab_dwsvr> self(this);
    const struct { u_rb* button; u_em* mask; const QString* prefix; const char* value; } zooms[] = {
        {rb_1_25, em_zoom, &kPreviewZoom, "25"},  {rb_1_50, em_zoom, &kPreviewZoom, "50"},
        {rb_1_100, em_zoom, &kPreviewZoom, "100"}, {rb_1_200, em_zoom, &kPreviewZoom, "200"},
        {rb_1_user, em_zoom, &kPreviewZoom, ""},   {rb_2_25, em_scale, &kZoom, "25"},
        {rb_2_50, em_scale, &kZoom, "50"},          {rb_2_100, em_scale, &kZoom, "100"},
        {rb_2_200, em_scale, &kZoom, "200"},        {rb_2_user, em_scale, &kZoom, ""},
    };
    for (const auto& z : zooms) {
        if (!z.button)
            continue;
        const QPointer<u_em> mask(z.mask);
        const QString prefix = *z.prefix;
        const QString value = QString::fromLatin1(z.value);
        z.button->on(clicked, [self, mask, prefix, value](rt::Object*, const rt::Args&) {
            if (!self || !mask)
                return rt::Value();
            if (value.isEmpty()) {
                mask->setEnabled(true);
                self->dw_printpreview->modify(prefix + mask->text() + QLatin1Char('\''));
                mask->setFocus();
            } else {
                mask->setEnabled(false);
                self->dw_printpreview->modify(prefix + value + QLatin1Char('\''));
                mask->setText(value);
            }
            return rt::Value();
        });
    }

    // Orientation: one setting each, the value after a blank.
    const struct { rt::ui::RadioButton* button; const char* value; } orientations[] = {
        {rb_orientation_3, "3"}, {rb_orientation_1, "1"}, {rb_orientation_2, "2"}};
    for (const auto& o : orientations) {
        if (!o.button)
            continue;
        const QString command = QStringLiteral("DataWindow.Print.Orientation= '%1'").arg(QLatin1String(o.value));
        o.button->on(clicked, [self, command](rt::Object*, const rt::Args&) {
            if (self)
                self->dw_printpreview->modify(command);
            return rt::Value();
        });
    }
}

void qarn_u_tab_dwsvr::cbx_preview_clicked()
{
    dw_printpreview->modify(cbx_preview->isChecked() ? QStringLiteral("DataWindow.Print.Preview=yes")
                                                     : QStringLiteral("DataWindow.Print.Preview=no"));
}

void qarn_u_tab_dwsvr::cbx_ruler_clicked()
{
    dw_printpreview->modify(cbx_ruler->isChecked() ? QStringLiteral("DataWindow.Print.Preview.Rulers=yes")
                                                   : QStringLiteral("DataWindow.Print.Preview.Rulers=no"));
}

void qarn_u_tab_dwsvr::em_zoom_modified() { dw_printpreview->modify(kPreviewZoom + em_zoom->text() + QLatin1Char('\'')); }

void qarn_u_tab_dwsvr::em_scale_modified() { dw_printpreview->modify(kZoom + em_scale->text() + QLatin1Char('\'')); }

void qarn_u_tab_dwsvr::cb_printpreview_ok_clicked()
{
    if (idw_parent && idw_parent->inv_printpreview)
        idw_parent->inv_printpreview->of_write_printpreview_att(dw_printpreview);
}
