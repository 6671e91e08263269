// A reader that takes the forecast's total for a wider number than its provider defines.
struct Forecast {
  int days;
  int rain;
};

int forecast_days(const Forecast& forecast);
extern long forecast_total;

int main() { return forecast_days(Forecast{1, 2}) + forecast_total == 10 ? 0 : 1; }
