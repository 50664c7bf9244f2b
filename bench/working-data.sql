-- Puts into seller 12's tables of the working database what earlier list
-- runs left there: the A earlier sales of bench/source-data.sql with their
-- contact details, visible items and pending invoices, the customers'
-- delivery data and equipment on loan, and one finished status row per
-- earlier day. Same placeholders and formulas as bench/source-data.sql: a
-- list run on this site finds all of it in place and adds only the day's
-- sales. bench/make-site runs it once the program has created the tables.
SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE k INTEGER;
  DECLARE n INTEGER;
  DECLARE p INTEGER;
  DECLARE cust INTEGER;
  DECLARE items INTEGER;
  DECLARE quantities INTEGER;
  DECLARE saida DATE;
  DECLARE emissao DATE;
BEGIN
  items = @I@ + @H@;
  k = 1;
  WHILE (k <= @A@) DO
  BEGIN
    cust = MOD(k - 1, @C@) + 1;
    saida = CAST('@DATE@' AS DATE) - 1 - (@A@ - k) / @S@;
    emissao = saida - 2;
    IF (MOD(cust, 10) = 0) THEN
      INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, dataemissao, liberado)
        VALUES (:cust, :k, :saida, :emissao, 'N');
    ELSE
      INSERT INTO ListaLancamentos12 (numerocli, numerovenda, datasaida, dataemissao,
          contato, observacoes, formapagto, liberado)
        VALUES (:cust, :k, :saida, :emissao, 'Contato ' || :cust,
          'Entregar pela manha, casa ' || :cust, 'Boleto ' || ((MOD(:cust, 3) + 1) * 10) || ' dias', 'N');
    quantities = 0;
    n = 1;
    WHILE (n <= items) DO
    BEGIN
      quantities = quantities + MOD(k + n, 5) + 1;
      IF ((n * @H@) / items = ((n - 1) * @H@) / items) THEN
      BEGIN
        p = 1 + MOD(k * 7 + n * 13, 60);
        INSERT INTO ListaItens12 (numerovenda, numerolanc, emissao, codgrupo, codproduto,
            descricao, quantidade, valorunititem, valortotalitem)
          VALUES (:k, :n, :emissao, 'G' || MOD(:p, 5), 'PROD' || LPAD(:p, 4, '0'),
            'Produto ' || :p, MOD(:k + :n, 5) + 1, 2.5 * (MOD(:p, 20) + 1),
            (MOD(:k + :n, 5) + 1) * 2.5 * (MOD(:p, 20) + 1));
      END
      n = n + 1;
    END
    IF (MOD(k, 4) <> 0) THEN
      INSERT INTO PendenciasCli12 (NumeroVenda, NumeroCli, DataEmissao, QtdeItens,
          ValorFat, ValorPagto, Saldo)
        VALUES (:k, :cust, :emissao, :quantities, 50 + MOD(:k, 40) * 2.5, MOD(:k, 3) * 20,
          ABS(50 + MOD(:k, 40) * 2.5 - MOD(:k, 3) * 20));
    k = k + 1;
  END

  -- Customers of the earlier sales: 1..min(A, C).
  cust = 1;
  WHILE (cust <= MINVALUE(@A@, @C@)) DO
  BEGIN
    IF (MOD(cust, 7) <> 0) THEN
    BEGIN
      INSERT INTO CadClientesEnt12 (numerocli, nome, cpf_cnpj, uf, cep, endereco, numero,
          complemento, bairro, cidade, ddd1, fone1, ddd2, fone2)
        VALUES (:cust, IIF(MOD(:cust, 2) = 1, 'Comercio ' || :cust, 'Cliente ' || :cust),
          '000.000.' || LPAD(:cust, 6, '0'), 'SP', LPAD(:cust, 8, '0'), 'Rua ' || :cust,
          MOD(:cust * 13, 900) + 1, IIF(MOD(:cust, 3) = 0, '', 'Sala ' || MOD(:cust, 9)),
          'Bairro ' || MOD(:cust, 20), 'Cidade ' || MOD(:cust, 5), '11', 30000000 + :cust,
          IIF(MOD(:cust, 2) = 0, '', '11'), IIF(MOD(:cust, 2) = 0, '', 90000000 + :cust));
      IF (MOD(cust, 2) = 1) THEN
        INSERT INTO CadClientesComod12 (numerocli, numlancamento, quantidade, produto, marca, voltagem)
          VALUES (:cust, :cust * 10, MOD(:cust, 3) + 1, 'Bebedouro ' || MOD(:cust, 4),
            'Marca ' || MOD(:cust, 6), '220V');
    END
    cust = cust + 1;
  END

  -- One finished run per earlier day.
  n = 1;
  WHILE (n <= (@A@ + @S@ - 1) / @S@) DO
  BEGIN
    INSERT INTO StatusLista (IDVENDEDOR, DATASAIDA, HORAINICIO, HORAFIM, LISTAFINALIZADA)
      VALUES (12, CAST('@DATE@' AS DATE) - :n, '08:00:00', '08:05:00', 'S');
    n = n + 1;
  END
END^

SET TERM ; ^
COMMIT;
