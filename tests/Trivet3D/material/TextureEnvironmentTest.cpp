/*
 * Checks how a texture environment is stored as bytes, written as script text and filled through
 * its setters. EnvBytes builds the expected binary form by hand, so a saved environment is
 * compared with an independent layout, and the same builder makes the damaged input. The fixture's
 * Text and Load go through a temporary folder that lives for one test, and the LogCapture in the
 * failure test sees what Load reports. The environments are local to their tests, which therefore
 * do not depend on each other's order.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/TextureEnvironment.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	// The fixture below takes the name TextureEnvironment for the test reports, so the tested
	// class is reached through this alias.
	typedef Trivet3D::TextureEnvironment Env;

	//! The 78 bytes of an environment, field by field.
	std::string EnvBytes( int32_t p_iMode, int32_t p_iRgb, int32_t p_iAlpha, std::vector< int32_t > const & p_rgbSources, int32_t p_iRgbIndex, std::vector< int32_t > const & p_alphaSources, int32_t p_iAlphaIndex,
		std::vector< int32_t > const & p_rgbOperands, std::vector< int32_t > const & p_alphaOperands, float p_fRgbScale, float p_fAlphaScale, uint8_t p_ucRgbWritten, uint8_t p_ucAlphaWritten )
	{
		// The sizes add up as 12 for the three leading values, 12 + 4 for the rgb sources with
		// their index, 12 + 4 for the alpha ones, 12 + 12 for the operands, 8 for the scales and 2
		// for the flags: 78. That holds only when each vector has three entries; nothing here
		// checks it, so a shorter one would shift all later fields.
		Bytes l_bytes;
		l_bytes.I32( p_iMode ).I32( p_iRgb ).I32( p_iAlpha );
		for ( int32_t l_i : p_rgbSources ) l_bytes.I32( l_i );
		l_bytes.I32( p_iRgbIndex );
		for ( int32_t l_i : p_alphaSources ) l_bytes.I32( l_i );
		l_bytes.I32( p_iAlphaIndex );
		for ( int32_t l_i : p_rgbOperands ) l_bytes.I32( l_i );
		for ( int32_t l_i : p_alphaOperands ) l_bytes.I32( l_i );
		l_bytes.F32( p_fRgbScale ).F32( p_fAlphaScale ).U8( p_ucRgbWritten ).U8( p_ucAlphaWritten );
		return l_bytes.Get();
	}

	// A valid environment whose mode, combinations, scales and flags all differ from the defaults,
	// so a field that Load skipped would show. The rgb sources 0, 4, 0 read as texture, previous,
	// texture, and the alpha sources 1, 4, 2 as current texture, previous, constant. The failure
	// cases below change one value of this set at a time.
	std::string const cuInterpolateBytes = EnvBytes( 5, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2.0f, 4.0f, 1, 1 );

	class TextureEnvironment : public ::testing::Test
	{
	protected:
		std::string Text( Env const & p_env )
		{
			// Starts as false, so the check passes only if the helper reports success. A failed
			// write is recorded but the text is still returned, and the caller's comparison runs
			// too.
			bool l_bResult = false;
			std::string l_strReturn = TextOf( m_folder, p_env, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		bool Load( Env & p_env, std::string const & p_strBytes )
		{
			// The helper supplies the open file and the lambda does the reading, which lets one
			// helper serve classes whose Load signatures differ.
			return LoadFrom( m_folder, p_strBytes, [&p_env]( Trivet::Utils::File & p_file ) { return p_env.Load( p_file ); } );
		}

		TempFolder m_folder;
	};
}

TEST_F( TextureEnvironment, SavesSeventyEightBytesInFieldOrder )
{
	Env l_env;
	bool l_bResult = false;
	// The defaults are not all zero: mode 1 is replace, the sources are current texture, previous
	// and constant, and the third rgb operand is 2, the source alpha that interpolate uses as its
	// factor.
	EXPECT_EQ( BytesOf( m_folder, l_env, l_bResult ), EnvBytes( 1, 0, 0, { 1, 4, 2 }, 0, { 1, 4, 2 }, 0, { 0, 0, 2 }, { 0, 0, 0 }, 1.0f, 1.0f, 0, 0 ) );
	EXPECT_TRUE( l_bResult );

	// Loads over an environment already in use, so the save that follows also shows that no
	// default survives a successful load.
	ASSERT_TRUE( Load( l_env, cuInterpolateBytes ) );
	std::string l_strSaved = BytesOf( m_folder, l_env, l_bResult );
	EXPECT_EQ( l_strSaved.size(), std::size_t( Env::BinarySize ) );
	EXPECT_EQ( l_strSaved, cuInterpolateBytes );

	Env l_loaded;
	ASSERT_TRUE( Load( l_loaded, l_strSaved ) );
	// An index of -1 appears in neither channel, so the checks below prove that the getter fills
	// its output argument.
	int l_iIndex = -1;
	EXPECT_EQ( l_loaded.GetMode(), Env::eModeCombine );
	EXPECT_EQ( l_loaded.GetRgbCombination(), Env::eRgbCombiInterpolate );
	EXPECT_EQ( l_loaded.GetAlphaCombination(), Env::eAlphaCombiInterpolate );
	EXPECT_EQ( l_loaded.GetRgbSource( 1, l_iIndex ), Env::eCombiSrcPrevious );
	// Argument 1 is previous, not a texture, and still reports index 2: the index belongs to the
	// whole channel and comes back whichever argument is asked for.
	EXPECT_EQ( l_iIndex, 2 );
	EXPECT_EQ( l_loaded.GetAlphaSource( 2, l_iIndex ), Env::eCombiSrcConstant );
	EXPECT_EQ( l_iIndex, 0 );
	EXPECT_EQ( l_loaded.GetRgbOperand( 1 ), Env::eRgbOpeSrcAlpha );
	EXPECT_EQ( l_loaded.GetAlphaOperand( 0 ), Env::eAlphaOpeOneMinusSrcAlpha );
	EXPECT_EQ( l_loaded.GetRgbScale(), 2.0f );
	EXPECT_EQ( l_loaded.GetAlphaScale(), 4.0f );
	EXPECT_TRUE( l_loaded.IsRgbCombineWritten() );
	EXPECT_TRUE( l_loaded.IsAlphaCombineWritten() );
}

TEST_F( TextureEnvironment, TruncatedOrInvalidDataChangesNothing )
{
	LogCapture l_log;

	// Tries each length from 0 to 77. At 77 only the last flag is missing, yet the mode must still
	// be the default, so Load may change the object only once everything has been read and
	// checked.
	for ( std::size_t l_uiLength = 0; l_uiLength < cuInterpolateBytes.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "length " + std::to_string( l_uiLength ) );
		Env l_env;
		EXPECT_FALSE( Load( l_env, cuInterpolateBytes.substr( 0, l_uiLength ) ) );
		EXPECT_EQ( l_env.GetMode(), Env::eModeReplace );
		EXPECT_EQ( l_env.GetRgbCombination(), Env::eRgbCombiNone );
		EXPECT_EQ( l_env.GetRgbScale(), 1.0f );
	}

	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
	};
	// Each entry breaks one value and keeps the rest valid, so a refusal can have only that cause.
	// The values sit just outside the accepted range: modes run from 1 to 5, hence 0 and 6, and
	// the sources from 0 to 4, hence -1 and 5.
	std::vector< Case > const l_cases = {
		{ "mode 0", EnvBytes( 0, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "mode 6", EnvBytes( 6, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "rgb combination 8", EnvBytes( 5, 8, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "alpha combination 6", EnvBytes( 5, 7, 6, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "rgb source -1", EnvBytes( 5, 7, 5, { 0, -1, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "alpha source 5", EnvBytes( 5, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 5 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "rgb operand 4", EnvBytes( 5, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 4, 2, 0 }, { 1, 0, 1 }, 2, 4, 1, 1 ) },
		{ "alpha operand 2", EnvBytes( 5, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 2, 1 }, 2, 4, 1, 1 ) },
		{ "written flag 2", EnvBytes( 5, 7, 5, { 0, 4, 0 }, 2, { 1, 4, 2 }, 0, { 0, 2, 0 }, { 1, 0, 1 }, 2, 4, 2, 1 ) },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// Without this the messages of the previous case would be counted too, and the check for
		// exactly one message would fail.
		l_log.Clear();
		Env l_env;
		EXPECT_FALSE( Load( l_env, l_case.m_strBytes ) );
		EXPECT_EQ( l_env.GetMode(), Env::eModeReplace );
		EXPECT_EQ( l_env.GetRgbCombination(), Env::eRgbCombiNone );
		EXPECT_FALSE( l_env.IsRgbCombineWritten() );
		// Must stop the test on failure, because the next line reads the first message.
		ASSERT_EQ( l_log.Messages().size(), 1u );
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test. What follows the prefix is left open.
		EXPECT_EQ( l_log.Messages()[0].rfind( "***ERROR*** TextureEnvironment :: Load - Invalid texture environment in ", 0 ), 0u );
		EXPECT_EQ( Text( l_env ), "\t\t\tblend_mode replace\n" );
	}
}

TEST_F( TextureEnvironment, WritesTheModeAndTheSetCombinations )
{
	Env l_env;
	EXPECT_EQ( Text( l_env ), "\t\t\tblend_mode replace\n" );
	l_env.SetMode( Env::eModeCombine );
	// Combine mode alone adds no further line, as both combinations are still none.
	EXPECT_EQ( Text( l_env ), "\t\t\tblend_mode combine\n" );

	Env l_loaded;
	ASSERT_TRUE( Load( l_loaded, cuInterpolateBytes ) );
	// Each argument is written as operand, then source, and the index follows only the keyword
	// texture. The loaded scales of 2 and 4 do not appear: the text form leaves them out.
	EXPECT_EQ( Text( l_loaded ), "\t\t\tblend_mode combine\n"
		"\t\t\trgb_combine interpolate src_colour texture 2 src_alpha previous src_colour texture 2\n"
		"\t\t\talpha_combine interpolate one_minus_src_alpha current_texture src_alpha previous one_minus_src_alpha constant\n" );

	// A mode that is not combine hides the combinations.
	l_loaded.SetMode( Env::eModeModulate );
	EXPECT_EQ( Text( l_loaded ), "\t\t\tblend_mode modulate\n" );

	struct Case
	{
		Env::eRGB_COMBINATION m_eRgb;
		Env::eALPHA_COMBINATION m_eAlpha;
		char const * m_szExpected;
	};
	// These rows keep the default sources and operands, so they show how the combination alone
	// sets the number of arguments written: one for replace, two for modulate, three for
	// interpolate. An alpha combination of none drops its line.
	std::vector< Case > const l_cases = {
		{ Env::eRgbCombiReplace, Env::eAlphaCombiReplace, "\t\t\tblend_mode combine\n\t\t\trgb_combine replace src_colour current_texture\n\t\t\talpha_combine replace src_alpha current_texture\n" },
		{ Env::eRgbCombiModulate, Env::eAlphaCombiAddSigned, "\t\t\tblend_mode combine\n\t\t\trgb_combine modulate src_colour current_texture src_colour previous\n\t\t\talpha_combine add_signed src_alpha current_texture src_alpha previous\n" },
		{ Env::eRgbCombiDot3Rgba, Env::eAlphaCombiNone, "\t\t\tblend_mode combine\n\t\t\trgb_combine dot3_alpha src_colour current_texture src_colour previous\n" },
		{ Env::eRgbCombiInterpolate, Env::eAlphaCombiInterpolate, "\t\t\tblend_mode combine\n\t\t\trgb_combine interpolate src_colour current_texture src_colour previous src_alpha constant\n\t\t\talpha_combine interpolate src_alpha current_texture src_alpha previous src_alpha constant\n" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szExpected );
		Env l_set;
		l_set.SetMode( Env::eModeCombine );
		l_set.SetRgbCombination( l_case.m_eRgb );
		l_set.SetAlphaCombination( l_case.m_eAlpha );
		EXPECT_EQ( Text( l_set ), l_case.m_szExpected );
		// Ties the count function to the text above: 1 for replace, 3 for interpolate and 2 for
		// the other combinations in the table.
		EXPECT_EQ( Env::GetRgbArgumentCount( l_case.m_eRgb ), l_case.m_eRgb == Env::eRgbCombiReplace ? 1u : l_case.m_eRgb == Env::eRgbCombiInterpolate ? 3u : 2u );
	}

	EXPECT_EQ( Env::GetRgbArgumentCount( Env::eRgbCombiNone ), 0u );
	EXPECT_EQ( Env::GetAlphaArgumentCount( Env::eAlphaCombiReplace ), 1u );
	EXPECT_EQ( Env::GetAlphaArgumentCount( Env::eAlphaCombiModulate ), 2u );
	EXPECT_EQ( Env::GetAlphaArgumentCount( Env::eAlphaCombiInterpolate ), 3u );
}

TEST_F( TextureEnvironment, ValuesWithoutKeywordsLeaveTheirLineOut )
{
	Env l_env;
	l_env.SetMode( Env::eMODE( 0 ) );
	// An unknown mode yields empty text, yet Text still expects the write to succeed, so this is
	// not an error.
	EXPECT_EQ( Text( l_env ), "" );
	l_env.SetMode( Env::eMODE( 6 ) );
	EXPECT_EQ( Text( l_env ), "" );

	l_env.SetMode( Env::eModeCombine );
	l_env.SetRgbCombination( Env::eRGB_COMBINATION( 42 ) );
	l_env.SetAlphaCombination( Env::eAlphaCombiModulate );
	// Modulate writes two arguments, so a bad operand in the second one is enough to drop the
	// whole alpha line, valid first argument included.
	l_env.SetAlphaOperand( 1, Env::eALPHA_OPERAND( -3 ) );
	EXPECT_EQ( Text( l_env ), "\t\t\tblend_mode combine\n" );
	// The source is broken before the operand is repaired, which leaves the source as the only
	// reason for the missing alpha line in the second check.
	l_env.SetAlphaSource( 1, Env::eCOMBINATION_SOURCE( 9 ), 0 );
	l_env.SetAlphaOperand( 1, Env::eAlphaOpeSrcAlpha );
	EXPECT_EQ( Text( l_env ), "\t\t\tblend_mode combine\n" );
}

TEST_F( TextureEnvironment, OneTextureIndexPerChannel )
{
	Env l_env;
	l_env.SetRgbSource( 1, Env::eCombiSrcTexture, 3 );
	int l_iIndex = -1;
	EXPECT_EQ( l_env.GetRgbTextureSourceIndex(), 3 );
	// Argument 0 was never set and keeps its default source, but it now reports 3 because the
	// setter for argument 1 changed the index both share.
	EXPECT_EQ( l_env.GetRgbSource( 0, l_iIndex ), Env::eCombiSrcCurrentTexture );
	EXPECT_EQ( l_iIndex, 3 );
	EXPECT_EQ( l_env.GetRgbSource( 1, l_iIndex ), Env::eCombiSrcTexture );
	EXPECT_EQ( l_env.GetAlphaTextureSourceIndex(), 0 );
	l_env.SetAlphaSource( 2, Env::eCombiSrcPrimaryColour, 5 );
	// The index is stored even for a source that is not a texture, and the rgb channel's index is
	// separate from it.
	EXPECT_EQ( l_env.GetAlphaTextureSourceIndex(), 5 );
	EXPECT_EQ( l_env.GetAlphaSources()[2], int( Env::eCombiSrcPrimaryColour ) );

	// A copy takes every setting, the combine marks included.
	l_env.SetMode( Env::eModeCombine );
	l_env.SetRgbCombination( Env::eRgbCombiReplace );
	// No text has been written at this point, so the mark the copy carries comes from the setters,
	// not from writing.
	Env l_copy( l_env );
	EXPECT_EQ( l_copy.GetRgbTextureSourceIndex(), 3 );
	EXPECT_TRUE( l_copy.IsRgbCombineWritten() );
	// Replace writes argument 0 only, so the texture source set on argument 1 stays out of the
	// text.
	EXPECT_EQ( Text( l_copy ), "\t\t\tblend_mode combine\n\t\t\trgb_combine replace src_colour current_texture\n" );
}

TEST_F( TextureEnvironment, KeywordMapsMatchTheTables )
{
	EXPECT_EQ( Env::MapModes.size(), 5u );
	EXPECT_EQ( Env::MapModes.at( "replace" ), Env::eModeReplace );
	EXPECT_EQ( Env::MapModes.at( "combine" ), Env::eModeCombine );
	EXPECT_EQ( Env::MapModes.count( "" ), 0u );
	// The keyword differs from the enumerator's name, and it is the same one the text form writes,
	// so reader and writer must change together.
	EXPECT_EQ( Env::MapRgbCombinations.at( "dot3_alpha" ), Env::eRgbCombiDot3Rgba );
	EXPECT_EQ( Env::MapRgbCombinations.at( "interpolate" ), Env::eRgbCombiInterpolate );
	EXPECT_EQ( Env::MapAlphaCombinations.at( "interpolate" ), Env::eAlphaCombiInterpolate );
	EXPECT_EQ( Env::MapRgbOperands.at( "one_minus_src_alpha" ), Env::eRgbOpeOneMinusSrcAlpha );
	// Two keywords for the operands 0 and 1, in line with Load refusing an alpha operand of 2.
	EXPECT_EQ( Env::MapAlphaOperands.size(), 2u );
	EXPECT_EQ( Env::MapCombinationSources.at( "previous" ), Env::eCombiSrcPrevious );
	EXPECT_EQ( Env::MapCombinationSources.at( "texture" ), Env::eCombiSrcTexture );
}
