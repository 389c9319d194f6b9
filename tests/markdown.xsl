<?xml version="1.0" encoding="UTF-8"?>
<!--
  The blocks of a Markdown document, from the XML that cmark-gfm writes of
  it (cmark-gfm -e table -t xml), one a line in document order, for
  documents.bash to read: a kind, a tab, then what it holds.
    H  TEXT         a heading
    P  TEXT         a paragraph (a list item's too)
    C  TEXT         a code block, whatever its fence or indent
    T  ID  CELL...  a row of the table ID, its heading row first
  Text is a block's words: a `code` span in backquotes, a line break a
  space, other inline markup (emphasis, links) as its text.  Each field is
  escaped, so that a record is one line: a backslash as \\, a line feed as
  \n, a tab as \t.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:m="http://commonmark.org/xml/1.0">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:for-each select="//m:heading | //m:paragraph | //m:code_block | //m:table_header | //m:table_row">
      <xsl:choose>
        <xsl:when test="self::m:code_block">
          <xsl:text>C&#9;</xsl:text>
          <xsl:call-template name="field">
            <xsl:with-param name="text" select="string(.)"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="self::m:table_header or self::m:table_row">
          <xsl:text>T&#9;</xsl:text>
          <xsl:value-of select="generate-id(..)"/>
          <xsl:for-each select="m:table_cell">
            <xsl:text>&#9;</xsl:text>
            <xsl:call-template name="field">
              <xsl:with-param name="text"><xsl:apply-templates mode="inline"/></xsl:with-param>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="substring('HP', 1 + count(self::m:paragraph), 1)"/>
          <xsl:text>&#9;</xsl:text>
          <xsl:call-template name="field">
            <xsl:with-param name="text"><xsl:apply-templates mode="inline"/></xsl:with-param>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- Inline content, as its words. -->
  <xsl:template match="m:code" mode="inline">
    <xsl:text>`</xsl:text><xsl:value-of select="."/><xsl:text>`</xsl:text>
  </xsl:template>
  <xsl:template match="m:softbreak | m:linebreak" mode="inline">
    <xsl:text> </xsl:text>
  </xsl:template>
  <xsl:template match="m:text | m:html_inline" mode="inline">
    <xsl:value-of select="."/>
  </xsl:template>
  <xsl:template match="*" mode="inline">
    <xsl:apply-templates mode="inline"/>
  </xsl:template>
  <!-- The blanks that lay the XML out. -->
  <xsl:template match="text()" mode="inline"/>

  <!-- A field, escaped. -->
  <xsl:template name="field">
    <xsl:param name="text"/>
    <xsl:variable name="backslashes">
      <xsl:call-template name="replace">
        <xsl:with-param name="text" select="$text"/>
        <xsl:with-param name="from" select="'\'"/>
        <xsl:with-param name="to" select="'\\'"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="lines">
      <xsl:call-template name="replace">
        <xsl:with-param name="text" select="$backslashes"/>
        <xsl:with-param name="from" select="'&#10;'"/>
        <xsl:with-param name="to" select="'\n'"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:call-template name="replace">
      <xsl:with-param name="text" select="$lines"/>
      <xsl:with-param name="from" select="'&#9;'"/>
      <xsl:with-param name="to" select="'\t'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="replace">
    <xsl:param name="text"/>
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:choose>
      <xsl:when test="contains($text, $from)">
        <xsl:value-of select="substring-before($text, $from)"/>
        <xsl:value-of select="$to"/>
        <xsl:call-template name="replace">
          <xsl:with-param name="text" select="substring-after($text, $from)"/>
          <xsl:with-param name="from" select="$from"/>
          <xsl:with-param name="to" select="$to"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$text"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
