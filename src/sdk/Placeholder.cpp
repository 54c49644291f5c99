namespace sdk { int placeholderSymbol = 0; }
