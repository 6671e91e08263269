// The forecast as its provider defines it.
struct Forecast {
  int days;
  int rain;
};

int forecast_days(const Forecast& forecast) { return forecast.days + forecast.rain; }
int forecast_total = 7;
