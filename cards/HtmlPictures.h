// HtmlPictures: the pictures of HTML pages drawn with the window layer's painters - a chart from its
// style text and summary through a chart settings window that is never shown, a balloon through its
// shape - and encoded as GIF in memory. Install puts them into the page writer's picture hooks
// (cards/html, which has no Qt); the program installs them at start-up, so batch HTML出力 has them too.
#pragma once
#include <string>

#include "cards/html/HtmlLayoutElements.h"

class TChart;

namespace HtmlPictures {
// The chart as it stands, drawn at width x height into a GIF; false when it cannot be drawn.
bool ChartGif(TChart& chart, int width, int height, std::string& gif);
// A chart made from a layout's style text over a summary, drawn likewise.
bool ChartGif(const HtmlPage::TChartSource& source, int width, int height, std::string& gif);
// A balloon frame's picture at its own bounds (body and tip), which are set.
bool BalloonGif(const HtmlPage::TBalloonSource& source, int& left, int& top, int& width, int& height,
                std::string& gif);
// Sets the page writer's picture hooks to the two makers above.
void Install();
}  // namespace HtmlPictures
