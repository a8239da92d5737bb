/*
 * Holds the settings that combine a texture stage with the stages before it, and converts them to
 * script text and to and from a fixed binary record. Keyword tables indexed by enumeration value
 * serve the text form: Write looks keywords up in them, and the maps built from them lead from
 * keyword back to value. Save and Load follow the same field order, and Load changes the object
 * only after everything was read and checked. Setting a combination also raises a flag that Write
 * consults.
 */
#include "Trivet3D/material/TextureEnvironment.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

#include <cstdint>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Inverts a keyword table: the entry at index i maps to the value i + p_iFirst. With
		// p_iFirst 1, "replace" at index 0 of StringMode becomes 1, which is eModeReplace.
		template< typename E, std::size_t N >
		std::map< String, E > BuildMap( String const ( &p_table )[N], int p_iFirst = 0 )
		{
			std::map< String, E > l_mapReturn;

			for ( std::size_t i = 0; i < N; ++i )
			{
				// The empty last entry of StringMode must not become a key, or an empty keyword
				// would be found as mode 6, which the enumeration lacks.
				if ( !p_table[i].empty() )
				{
					l_mapReturn.insert( std::make_pair( p_table[i], E( int( i ) + p_iFirst ) ) );
				}
			}

			return l_mapReturn;
		}

		//! The keyword of the value, or an empty text when the value has none.
		template< std::size_t N >
		String Keyword( String const ( &p_table )[N], int p_iValue )
		{
			return p_iValue >= 0 && std::size_t( p_iValue ) < N ? p_table[p_iValue] : String();
		}

		bool InRange( int p_iValue, int p_iMin, int p_iMax )
		{
			return p_iValue >= p_iMin && p_iValue <= p_iMax;
		}

		// One element outside the inclusive bounds rejects all three.
		bool InRange( Point< int, 3 > const & p_values, int p_iMin, int p_iMax )
		{
			return InRange( p_values[0], p_iMin, p_iMax ) && InRange( p_values[1], p_iMin, p_iMax ) && InRange( p_values[2], p_iMin, p_iMax );
		}

		//! The combine line of one channel, or an empty text when a keyword is missing.
		template< std::size_t C, std::size_t O >
		String CombineLine( char const * p_szKeyword, String const ( &p_combinations )[C], int p_iCombination, unsigned int p_uiArguments, String const ( &p_operands )[O], Point< int, 3 > const & p_operands3, Point< int, 3 > const & p_sources, int p_iTexture )
		{
			// Stays empty unless every keyword was found, so the caller writes a whole line or
			// none.
			String l_strReturn;
			String l_strCombination = Keyword( p_combinations, p_iCombination );
			bool l_bComplete = !l_strCombination.empty();
			String l_strLine = String( "\t\t\t" ) + p_szKeyword + " " + l_strCombination;

			// Each argument adds its operand, then its source. Modulate with two src_colour
			// operands, the sources texture and previous, and texture index 2 gives "rgb_combine
			// modulate src_colour texture 2 src_colour previous".
			for ( unsigned int i = 0; i < p_uiArguments && l_bComplete; ++i )
			{
				String l_strOperand = Keyword( p_operands, p_operands3[i] );
				String l_strSource = Keyword( TextureEnvironment::StringCombinationSources, p_sources[i] );
				l_bComplete = !l_strOperand.empty() && !l_strSource.empty();
				l_strLine += " " + l_strOperand + " " + l_strSource;

				// Only this source is followed by a number. There is one index per channel, so two
				// texture arguments print the same one.
				if ( p_sources[i] == TextureEnvironment::eCombiSrcTexture )
				{
					l_strLine += " ";
					l_strLine << p_iTexture;
				}
			}

			if ( l_bComplete )
			{
				l_strReturn = l_strLine + "\n";
			}

			return l_strReturn;
		}
	}

	// The tables must stay ahead of the maps below: statics of one source file are constructed in
	// order of definition, and the maps read the tables while being built. Moving an entry changes
	// the value its keyword stands for.
	String const TextureEnvironment::StringMode[6] = { "replace", "modulate", "blend", "add", "combine", "" };
	String const TextureEnvironment::StringRgbCombinations[8] = { "none", "replace", "modulate", "add", "add_signed", "dot3_rgb", "dot3_alpha", "interpolate" };
	String const TextureEnvironment::StringRgbOperands[4] = { "src_colour", "one_minus_src_colour", "src_alpha", "one_minus_src_alpha" };
	// Alpha has no dot3 entries, so "interpolate" is 5 here but 7 in the colour table; a value of
	// one enumeration must not be cast to the other.
	String const TextureEnvironment::StringAlphaCombinations[6] = { "none", "replace", "modulate", "add", "add_signed", "interpolate" };
	String const TextureEnvironment::StringAlphaOperands[2] = { "src_alpha", "one_minus_src_alpha" };
	String const TextureEnvironment::StringCombinationSources[5] = { "texture", "current_texture", "constant", "primary_colour", "previous" };

	std::map< String, TextureEnvironment::eMODE > const TextureEnvironment::MapModes = BuildMap< TextureEnvironment::eMODE >( StringMode, 1 );
	std::map< String, TextureEnvironment::eRGB_COMBINATION > const TextureEnvironment::MapRgbCombinations = BuildMap< TextureEnvironment::eRGB_COMBINATION >( StringRgbCombinations );
	std::map< String, TextureEnvironment::eRGB_OPERAND > const TextureEnvironment::MapRgbOperands = BuildMap< TextureEnvironment::eRGB_OPERAND >( StringRgbOperands );
	std::map< String, TextureEnvironment::eALPHA_COMBINATION > const TextureEnvironment::MapAlphaCombinations = BuildMap< TextureEnvironment::eALPHA_COMBINATION >( StringAlphaCombinations );
	std::map< String, TextureEnvironment::eALPHA_OPERAND > const TextureEnvironment::MapAlphaOperands = BuildMap< TextureEnvironment::eALPHA_OPERAND >( StringAlphaOperands );
	std::map< String, TextureEnvironment::eCOMBINATION_SOURCE > const TextureEnvironment::MapCombinationSources = BuildMap< TextureEnvironment::eCOMBINATION_SOURCE >( StringCombinationSources );

	// Both written flags start false, so a fresh environment writes the single line "blend_mode
	// replace".
	TextureEnvironment::TextureEnvironment()
		: Renderable< TextureEnvironment, TextureEnvironmentRenderer >( this )
		, m_eMode( eModeReplace )
		, m_bRgbCombineWritten( false )
		, m_eRgbCombination( eRgbCombiNone )
		, m_rgbSources( int( eCombiSrcCurrentTexture ), int( eCombiSrcPrevious ), int( eCombiSrcConstant ) )
		, m_iRgbTextureSourceIndex( 0 )
		, m_rgbOperands( int( eRgbOpeSrcColour ), int( eRgbOpeSrcColour ), int( eRgbOpeSrcAlpha ) )
		, m_fRgbScale( 1.0f )
		, m_bAlphaCombineWritten( false )
		, m_eAlphaCombination( eAlphaCombiNone )
		, m_alphaSources( int( eCombiSrcCurrentTexture ), int( eCombiSrcPrevious ), int( eCombiSrcConstant ) )
		, m_iAlphaTextureSourceIndex( 0 )
		, m_alphaOperands( int( eAlphaOpeSrcAlpha ), int( eAlphaOpeSrcAlpha ), int( eAlphaOpeSrcAlpha ) )
		, m_fAlphaScale( 1.0f )
	{
	}

	// The initialiser list leaves the settings unset; _copySettings fills them all in.
	TextureEnvironment::TextureEnvironment( TextureEnvironment const & p_other )
		: Textable( p_other )
		, Serialisable( p_other )
		, Renderable< TextureEnvironment, TextureEnvironmentRenderer >( this )
		, MemoryTraced< TextureEnvironment >( p_other )
	{
		_copySettings( p_other );
	}

	TextureEnvironment & TextureEnvironment::operator=( TextureEnvironment const & p_other )
	{
		if ( this != &p_other )
		{
			_copySettings( p_other );
		}

		return *this;
	}

	TextureEnvironment::~TextureEnvironment()
	{
	}

	void TextureEnvironment::Render( ePRIMITIVE_TYPE )
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Render();
		}
	}

	// A mode or combination without a keyword is skipped and still counts as success; false means
	// that a write failed, and the later lines are then not tried. The scales have no line in this
	// form.
	bool TextureEnvironment::Write( File & p_file )const
	{
		bool l_bReturn = true;
		// Modes start at 1 and the table at 0: eModeCombine is 5 and finds "combine" at index 4.
		String l_strMode = Keyword( StringMode, int( m_eMode ) - 1 );

		if ( !l_strMode.empty() )
		{
			l_bReturn = p_file.WriteText( "\t\t\tblend_mode " + l_strMode + "\n" ) > 0;
		}

		// A combination set while the mode is modulate, for example, stays in memory but gets no
		// line.
		if ( l_bReturn && m_bRgbCombineWritten && m_eMode == eModeCombine && m_eRgbCombination != eRgbCombiNone )
		{
			String l_strLine = CombineLine( "rgb_combine", StringRgbCombinations, m_eRgbCombination, GetRgbArgumentCount( m_eRgbCombination ), StringRgbOperands, m_rgbOperands, m_rgbSources, m_iRgbTextureSourceIndex );

			if ( !l_strLine.empty() )
			{
				l_bReturn = p_file.WriteText( l_strLine ) > 0;
			}
		}

		if ( l_bReturn && m_bAlphaCombineWritten && m_eMode == eModeCombine && m_eAlphaCombination != eAlphaCombiNone )
		{
			String l_strLine = CombineLine( "alpha_combine", StringAlphaCombinations, m_eAlphaCombination, GetAlphaArgumentCount( m_eAlphaCombination ), StringAlphaOperands, m_alphaOperands, m_alphaSources, m_iAlphaTextureSourceIndex );

			if ( !l_strLine.empty() )
			{
				l_bReturn = p_file.WriteText( l_strLine ) > 0;
			}
		}

		return l_bReturn;
	}

	bool TextureEnvironment::Read( File & )
	{
		return false;
	}

	bool TextureEnvironment::Save( File & p_file )const
	{
		// Copies of fixed width keep the record's layout independent of the size of a bool or an
		// enumeration.
		int32_t const l_iMode = m_eMode;
		int32_t const l_iRgbCombination = m_eRgbCombination;
		int32_t const l_iAlphaCombination = m_eAlphaCombination;
		int32_t const l_iRgbIndex = m_iRgbTextureSourceIndex;
		int32_t const l_iAlphaIndex = m_iAlphaTextureSourceIndex;
		uint8_t const l_ucRgbWritten = m_bRgbCombineWritten ? 1 : 0;
		uint8_t const l_ucAlphaWritten = m_bAlphaCombineWritten ? 1 : 0;
		// The order is the format and must match Load. The sizes are 12 bytes for the three
		// enumerations, 16 for each channel's sources and index, 24 for the operands, 8 for the
		// scales and 2 for the flags, 78 in all. The chain stops at the first failure and leaves a
		// partial record in the file.
		return p_file.Write( l_iMode )
			&& p_file.Write( l_iRgbCombination )
			&& p_file.Write( l_iAlphaCombination )
			&& p_file.WriteArray( m_rgbSources.GetCoords(), 3 ) == 3
			&& p_file.Write( l_iRgbIndex )
			&& p_file.WriteArray( m_alphaSources.GetCoords(), 3 ) == 3
			&& p_file.Write( l_iAlphaIndex )
			&& p_file.WriteArray( m_rgbOperands.GetCoords(), 3 ) == 3
			&& p_file.WriteArray( m_alphaOperands.GetCoords(), 3 ) == 3
			&& p_file.Write( m_fRgbScale )
			&& p_file.Write( m_fAlphaScale )
			&& p_file.Write( l_ucRgbWritten )
			&& p_file.Write( l_ucAlphaWritten );
	}

	// Reads into locals, checks them, then commits. A short or invalid record leaves the settings
	// as they were, though the file position may have moved.
	bool TextureEnvironment::Load( File & p_file )
	{
		int32_t l_iMode = 0;
		int32_t l_iRgbCombination = 0;
		int32_t l_iAlphaCombination = 0;
		int32_t l_iRgbIndex = 0;
		int32_t l_iAlphaIndex = 0;
		Point< int, 3 > l_rgbSources;
		Point< int, 3 > l_alphaSources;
		Point< int, 3 > l_rgbOperands;
		Point< int, 3 > l_alphaOperands;
		float l_fRgbScale = 0.0f;
		float l_fAlphaScale = 0.0f;
		uint8_t l_ucRgbWritten = 0;
		uint8_t l_ucAlphaWritten = 0;
		bool l_bReturn = p_file.Read( l_iMode )
			&& p_file.Read( l_iRgbCombination )
			&& p_file.Read( l_iAlphaCombination )
			&& p_file.ReadArray( l_rgbSources.GetCoords(), 3 ) == 3
			&& p_file.Read( l_iRgbIndex )
			&& p_file.ReadArray( l_alphaSources.GetCoords(), 3 ) == 3
			&& p_file.Read( l_iAlphaIndex )
			&& p_file.ReadArray( l_rgbOperands.GetCoords(), 3 ) == 3
			&& p_file.ReadArray( l_alphaOperands.GetCoords(), 3 ) == 3
			&& p_file.Read( l_fRgbScale )
			&& p_file.Read( l_fAlphaScale )
			&& p_file.Read( l_ucRgbWritten )
			&& p_file.Read( l_ucAlphaWritten );

		if ( l_bReturn )
		{
			// The casts below would accept any integer, so the numbers are checked first: a mode
			// of 0 or 6 is refused, and so is a flag of 2.
			l_bReturn = InRange( l_iMode, eModeReplace, eModeCombine )
				&& InRange( l_iRgbCombination, eRgbCombiNone, eRgbCombiInterpolate )
				&& InRange( l_iAlphaCombination, eAlphaCombiNone, eAlphaCombiInterpolate )
				&& InRange( l_rgbSources, eCombiSrcTexture, eCombiSrcPrevious )
				&& InRange( l_alphaSources, eCombiSrcTexture, eCombiSrcPrevious )
				&& InRange( l_rgbOperands, eRgbOpeSrcColour, eRgbOpeOneMinusSrcAlpha )
				&& InRange( l_alphaOperands, eAlphaOpeSrcAlpha, eAlphaOpeOneMinusSrcAlpha )
				&& l_ucRgbWritten <= 1
				&& l_ucAlphaWritten <= 1;

			if ( !l_bReturn )
			{
				Logger::LogError( "TextureEnvironment :: Load - Invalid texture environment in %s", p_file.GetPath().c_str() );
			}
		}

		if ( l_bReturn )
		{
			// Assigned directly, because SetRgbCombination and SetAlphaCombination would raise the
			// written flags whatever the record says.
			m_eMode = eMODE( l_iMode );
			m_eRgbCombination = eRGB_COMBINATION( l_iRgbCombination );
			m_eAlphaCombination = eALPHA_COMBINATION( l_iAlphaCombination );
			m_rgbSources = l_rgbSources;
			m_iRgbTextureSourceIndex = l_iRgbIndex;
			m_alphaSources = l_alphaSources;
			m_iAlphaTextureSourceIndex = l_iAlphaIndex;
			m_rgbOperands = l_rgbOperands;
			m_alphaOperands = l_alphaOperands;
			m_fRgbScale = l_fRgbScale;
			m_fAlphaScale = l_fAlphaScale;
			m_bRgbCombineWritten = l_ucRgbWritten != 0;
			m_bAlphaCombineWritten = l_ucAlphaWritten != 0;
		}

		return l_bReturn;
	}

	// Even eRgbCombiNone raises the flag; Write then omits the line because of the combination
	// itself.
	void TextureEnvironment::SetRgbCombination( eRGB_COMBINATION p_eCombination )
	{
		m_eRgbCombination = p_eCombination;
		m_bRgbCombineWritten = true;
	}

	void TextureEnvironment::SetAlphaCombination( eALPHA_COMBINATION p_eCombination )
	{
		m_eAlphaCombination = p_eCombination;
		m_bAlphaCombineWritten = true;
	}

	// The texture index belongs to the channel, so the last call wins: source 0 set to texture
	// with 2, then source 1 set to previous with 0, leaves 0 for the whole channel. A p_uiIndex
	// above 2 changes nothing.
	void TextureEnvironment::SetRgbSource( unsigned int p_uiIndex, eCOMBINATION_SOURCE p_eSource, int p_iTexture )
	{
		if ( p_uiIndex < 3 )
		{
			m_rgbSources[p_uiIndex] = p_eSource;
			m_iRgbTextureSourceIndex = p_iTexture;
		}
	}

	TextureEnvironment::eCOMBINATION_SOURCE TextureEnvironment::GetRgbSource( unsigned int p_uiIndex, int & p_iTexture )const
	{
		// Filled before the range test, so the caller gets the channel's index even when p_uiIndex
		// is out of range.
		p_iTexture = m_iRgbTextureSourceIndex;
		return p_uiIndex < 3 ? eCOMBINATION_SOURCE( m_rgbSources[p_uiIndex] ) : eCombiSrcTexture;
	}

	void TextureEnvironment::SetAlphaSource( unsigned int p_uiIndex, eCOMBINATION_SOURCE p_eSource, int p_iTexture )
	{
		if ( p_uiIndex < 3 )
		{
			m_alphaSources[p_uiIndex] = p_eSource;
			m_iAlphaTextureSourceIndex = p_iTexture;
		}
	}

	TextureEnvironment::eCOMBINATION_SOURCE TextureEnvironment::GetAlphaSource( unsigned int p_uiIndex, int & p_iTexture )const
	{
		p_iTexture = m_iAlphaTextureSourceIndex;
		return p_uiIndex < 3 ? eCOMBINATION_SOURCE( m_alphaSources[p_uiIndex] ) : eCombiSrcTexture;
	}

	void TextureEnvironment::SetRgbOperand( unsigned int p_uiIndex, eRGB_OPERAND p_eOperand )
	{
		if ( p_uiIndex < 3 )
		{
			m_rgbOperands[p_uiIndex] = p_eOperand;
		}
	}

	// An index above 2 gives src_colour, which the caller can't tell from a stored one.
	TextureEnvironment::eRGB_OPERAND TextureEnvironment::GetRgbOperand( unsigned int p_uiIndex )const
	{
		return p_uiIndex < 3 ? eRGB_OPERAND( m_rgbOperands[p_uiIndex] ) : eRgbOpeSrcColour;
	}

	void TextureEnvironment::SetAlphaOperand( unsigned int p_uiIndex, eALPHA_OPERAND p_eOperand )
	{
		if ( p_uiIndex < 3 )
		{
			m_alphaOperands[p_uiIndex] = p_eOperand;
		}
	}

	TextureEnvironment::eALPHA_OPERAND TextureEnvironment::GetAlphaOperand( unsigned int p_uiIndex )const
	{
		return p_uiIndex < 3 ? eALPHA_OPERAND( m_alphaOperands[p_uiIndex] ) : eAlphaOpeSrcAlpha;
	}

	// Limits how many of the three stored arguments reach the text line: modulate takes the last
	// branch and gives 2, so the third argument stays stored but unwritten.
	unsigned int TextureEnvironment::GetRgbArgumentCount( eRGB_COMBINATION p_eCombination )
	{
		return p_eCombination == eRgbCombiNone ? 0 : p_eCombination == eRgbCombiReplace ? 1 : p_eCombination == eRgbCombiInterpolate ? 3 : 2;
	}

	unsigned int TextureEnvironment::GetAlphaArgumentCount( eALPHA_COMBINATION p_eCombination )
	{
		return p_eCombination == eAlphaCombiNone ? 0 : p_eCombination == eAlphaCombiReplace ? 1 : p_eCombination == eAlphaCombiInterpolate ? 3 : 2;
	}

	// Serves both copy construction and assignment. A new setting must be added here too, or a
	// copy-constructed object would hold it uninitialised.
	void TextureEnvironment::_copySettings( TextureEnvironment const & p_other )
	{
		m_eMode = p_other.m_eMode;
		m_bRgbCombineWritten = p_other.m_bRgbCombineWritten;
		m_eRgbCombination = p_other.m_eRgbCombination;
		m_rgbSources = p_other.m_rgbSources;
		m_iRgbTextureSourceIndex = p_other.m_iRgbTextureSourceIndex;
		m_rgbOperands = p_other.m_rgbOperands;
		m_fRgbScale = p_other.m_fRgbScale;
		m_bAlphaCombineWritten = p_other.m_bAlphaCombineWritten;
		m_eAlphaCombination = p_other.m_eAlphaCombination;
		m_alphaSources = p_other.m_alphaSources;
		m_iAlphaTextureSourceIndex = p_other.m_iAlphaTextureSourceIndex;
		m_alphaOperands = p_other.m_alphaOperands;
		m_fAlphaScale = p_other.m_fAlphaScale;
	}
}
