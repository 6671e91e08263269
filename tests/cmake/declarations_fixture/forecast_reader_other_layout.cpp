// A reader whose forecast has a field more than its provider's.
struct Forecast {
  int days;
  int rain;
  int wind;
};

int forecast_days(const Forecast& forecast);
extern int forecast_total;

int main() { return forecast_days(Forecast{1, 2, 3}) + forecast_total == 10 ? 0 : 1; }
