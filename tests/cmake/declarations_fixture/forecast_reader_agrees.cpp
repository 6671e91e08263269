// A reader that declares the forecast as its provider does.
struct Forecast {
  int days;
  int rain;
};

int forecast_days(const Forecast& forecast);
extern int forecast_total;

int main() { return forecast_days(Forecast{1, 2}) + forecast_total == 10 ? 0 : 1; }
