// Keeps the card library non-empty while its back ends arrive.
