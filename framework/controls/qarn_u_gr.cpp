/*
 * Gives the graph its whole starting look in the constructor, through two helpers: one fills a set
 * of text attributes, the other the scale, line and tic settings of an axis. Both overwrite the
 * fields they cover without looking at them, so where the graph's own value should stay the
 * constructor reads it first and passes it back in.
 */
#include "framework/controls/qarn_u_gr.h"

namespace {

using rt::ui::GraphAxis;
using rt::ui::GraphTextAttr;

// Every text set: Arial, ANSI, Swiss, variable pitch, transparent,
// "[General]", sizing itself; alignment 0 keeps the graph's own.
void textDefaults(GraphTextAttr& a, int weight, int alignment, const QString& expression, int escapement = 0)
{
    a.weight = weight;
    a.faceName = QStringLiteral("Arial");
    a.fontCharSet = 0;
    a.fontFamily = 2;
    a.fontPitch = 2;
    a.alignment = alignment;
    a.backColor = rt::ui::colors::Transparent;
    a.format = QStringLiteral("[General]");
    a.displayExpression = expression;
    a.autoSize = true;
    a.escapement = escapement;
}

// Leaves the axis's two text sets alone; dispAttr and labelDispAttr each need their own
// textDefaults call.
void axisDefaults(GraphAxis& axis, bool shadeBackEdge, int originLine, int dataType)
{
    axis.label = QStringLiteral("(None)");
    axis.autoScale = true;
    axis.shadeBackEdge = shadeBackEdge;
    axis.secondaryLine = 5;
    axis.majorGridLine = 5;
    axis.minorGridLine = 5;
    axis.dropLines = 5;
    axis.originLine = originLine;
    axis.majorTic = 2;
    axis.dataType = dataType;
}

}  // namespace

qarn_u_gr::qarn_u_gr(QObject* parent) : rt::ui::Graph(parent)
{
    setSize(987, 720);
    setEnabled(false);
    setGraphType(6);
    setLegend(4);
    setSeriesSort(1);
    setCategorySort(1);
    setTitle(QStringLiteral("(None)"));
    setBorder(true);
    setBorderStyle(5);
    setDepth(100);
    setElevation(20);
    setPerspective(2);
    setRotation(-20);
    setSpacing(100);
    setFocusRectangle(false);
    setBackColor(12632256);
    setShadeColor(6316128);

    textDefaults(titleDispAttr(), 700, 1, QStringLiteral("title"));
    axisDefaults(categoryAxis(), true, 5, 1);
    textDefaults(categoryAxis().dispAttr, 400, 1, QStringLiteral("category"));
    textDefaults(categoryAxis().labelDispAttr, 400, 1, QStringLiteral("categoryaxislabel"));
    // The value axis keeps the graph's own origin line and back edge.
    GraphAxis& values = valuesAxis();
    // Both kept values are copied into the arguments before the helper writes to the same axis, so
    // they come out unchanged.
    axisDefaults(values, values.shadeBackEdge, values.originLine, 2);
    textDefaults(values.dispAttr, 400, 2, QStringLiteral("value"));
    // This set is the axis title; 900 counts tenths of a degree, which gives the 90-degree turn.
    textDefaults(values.labelDispAttr, 400, 1, QStringLiteral("valuesaxislabel"), 900);
    axisDefaults(seriesAxis(), seriesAxis().shadeBackEdge, 5, 1);
    textDefaults(seriesAxis().dispAttr, 400, seriesAxis().dispAttr.alignment, QStringLiteral("series"));
    textDefaults(seriesAxis().labelDispAttr, 400, 1, QStringLiteral("seriesaxislabel"));
    textDefaults(legendDispAttr(), 400, legendDispAttr().alignment, QStringLiteral("series"));
    // The graph evaluates this expression itself: with two or more series a label shows the
    // series, with one it shows the share as a percentage with two decimals.
    textDefaults(pieDispAttr(), 400, pieDispAttr().alignment,
                 QStringLiteral("if(seriescount > 1, series,string(percentofseries,\"0.00%\"))"));
    update();
}
