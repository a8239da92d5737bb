/*
 * Hands the values returned by the GlEnum look-ups to real GL calls and compares chosen ones with
 * GL constants. The fixture's test walks the engine's enumerations by integer, casts the counter
 * back to the enumeration and takes the GL error after each step, so that a failure belongs to the
 * traced value. The plain tests make no context, since they only compare constants: they cover the
 * flag bits, some special answers and the fallback for values outside a table.
 */
#include "GlTestHelpers.h"

#include "GlCommon/GlEnum.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Trivet3D;

namespace
{
	class GlEnumFixture : public ::testing::Test
	{
	protected:
		// GLEW has to be ready before GL entry points are called through it. The last step
		// discards an error left by the set-up, which would otherwise be charged to the first
		// value tested.
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			ASSERT_TRUE( m_capabilities.IsGlewOk() );
			TrivetTest::TakeGlError();
		}

		TrivetTest::GlWindow m_window{ 16, 16 };
		TrivetTest::GlCapabilities m_capabilities;
	};

	// Each table value, handed to the GL call that consumes it, is accepted by Mesa's compatibility
	// context: a wrong constant raises GL_INVALID_ENUM.
	TEST_F( GlEnumFixture, EveryTableValueIsAcceptedByItsConsumer )
	{
		// glTexParameteri and the uploads further down act on the bound texture, so this name
		// stays bound until the last upload is done.
		GLuint l_uiTexture = 0;
		glGenTextures( 1, &l_uiTexture );
		glBindTexture( GL_TEXTURE_2D, l_uiTexture );

		for ( int i = TextureUnit::eWrapRepeat; i <= TextureUnit::eWrapClampToEdge; ++i )
		{
			SCOPED_TRACE( i );
			glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint( GlEnum::GetWrapMode( TextureUnit::eWRAP_MODE( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// A magnification filter takes GL_NEAREST or GL_LINEAR alone, so a table row holding a
		// mipmap filter would fail here.
		for ( int i = TextureUnit::eInterpolationNearest; i <= TextureUnit::eInterpolationAnisotropic; ++i )
		{
			SCOPED_TRACE( i );
			glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint( GlEnum::GetInterpolationMode( TextureUnit::eINTERPOLATION_MODE( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		for ( int i = TextureUnit::eAlphaAlways; i <= TextureUnit::eAlphaNever; ++i )
		{
			SCOPED_TRACE( i );
			glAlphaFunc( GlEnum::GetComparisonFunc( TextureUnit::eALPHA_FUNC( i ) ), 0.5f );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// Source and destination factors come from separate tables and are paired in full. The
		// trace carries both numbers, because glBlendFunc reports one error for the pair.
		for ( int s = Pass::eSrcBlendZero; s <= Pass::eSrcBlendSrcAlphaSaturate; ++s )
		{
			for ( int d = Pass::eDstBlendZero; d <= Pass::eDstBlendInvDstAlpha; ++d )
			{
				SCOPED_TRACE( testing::Message() << s << " " << d );
				glBlendFunc( GlEnum::GetSrcBlendFactor( Pass::eSRC_BLEND_FACTOR( s ) ), GlEnum::GetDstBlendFactor( Pass::eDST_BLEND_FACTOR( d ) ) );
				EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
			}
		}

		for ( int i = TextureEnvironment::eModeReplace; i <= TextureEnvironment::eModeCombine; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint( GlEnum::GetTextureEnvMode( TextureEnvironment::eMODE( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		for ( int i = TextureEnvironment::eRgbCombiNone; i <= TextureEnvironment::eRgbCombiInterpolate; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint( GlEnum::GetRgbCombination( TextureEnvironment::eRGB_COMBINATION( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// The alpha combiner has its own accepted set: GL_DOT3_RGB, for instance, is valid for
		// GL_COMBINE_RGB and refused for GL_COMBINE_ALPHA.
		for ( int i = TextureEnvironment::eAlphaCombiNone; i <= TextureEnvironment::eAlphaCombiInterpolate; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint( GlEnum::GetAlphaCombination( TextureEnvironment::eALPHA_COMBINATION( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		for ( int i = TextureEnvironment::eRgbOpeSrcColour; i <= TextureEnvironment::eRgbOpeOneMinusSrcAlpha; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND0_RGB, GLint( GlEnum::GetRgbOperand( TextureEnvironment::eRGB_OPERAND( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		for ( int i = TextureEnvironment::eAlphaOpeSrcAlpha; i <= TextureEnvironment::eAlphaOpeOneMinusSrcAlpha; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GLint( GlEnum::GetAlphaOperand( TextureEnvironment::eALPHA_OPERAND( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// "texture" is never passed: the renderer names the unit itself.
		for ( int i = TextureEnvironment::eCombiSrcCurrentTexture; i <= TextureEnvironment::eCombiSrcPrevious; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint( GlEnum::GetTextureSource( TextureEnvironment::eCOMBINATION_SOURCE( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// The bound is exclusive here: eArgumentNone is 4, one past the last row, and asking for
		// it would log an error and yield GL_PRIMARY_COLOR from the first row.
		for ( int i = TextureUnit::eArgumentDiffuse; i < TextureUnit::eArgumentNone; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_SOURCE1_RGB, GLint( GlEnum::GetTextureArgument( TextureUnit::eTEXTURE_ARGUMENT( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// Starts one past eRgbModeNone. One counter drives both enumerations, so the RGB and alpha
		// modes must keep the same numbering. An error from either call is still pending when it
		// is taken after the second.
		for ( int i = TextureUnit::eRgbModeNone + 1; i <= TextureUnit::eRgbModeModulate; ++i )
		{
			SCOPED_TRACE( i );
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint( GlEnum::GetTextureRgbMode( TextureUnit::eTEXTURE_RGB_MODE( i ) ) ) );
			glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint( GlEnum::GetTextureAlphaMode( TextureUnit::eTEXTURE_ALPHA_MODE( i ) ) ) );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// A wrong target would fail twice: glIsEnabled would not answer true, and the error would
		// still be pending after the disable. The target is switched off again so that it does not
		// carry into the next round.
		for ( int i = TextureUnit::eTexture1D; i <= TextureUnit::eTexture3D; ++i )
		{
			SCOPED_TRACE( i );
			GLenum l_eTarget = GlEnum::GetTextureDimension( TextureUnit::eDIMENSION( i ) );
			glEnable( l_eTarget );
			EXPECT_TRUE( glIsEnabled( l_eTarget ) );
			glDisable( l_eTarget );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		// Every uncompressed pixel format uploads; the compressed ones take the compressed upload.
		std::vector< unsigned char > l_pixels( 4 * 4 * 4, 0x80 );

		// The images are 4 by 4 pixels. At 4 bytes a pixel the 32-bit format needs 4 * 4 * 4 = 64
		// bytes, the size of the buffer, and smaller formats read less of it.
		for ( int i = Trivet::Resources::eL4; i <= Trivet::Resources::eA8R8G8B8; ++i )
		{
			SCOPED_TRACE( i );
			GlEnum::PixelFormat const & l_format = GlEnum::GetPixelFormat( Trivet::Resources::ePIXEL_FORMAT( i ) );
			glTexImage2D( GL_TEXTURE_2D, 0, GLint( l_format.m_uiInternal ), 4, 4, 0, l_format.m_uiFormat, l_format.m_uiType, l_pixels.data() );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		for ( int i = Trivet::Resources::eDXTC1; i <= Trivet::Resources::eDXTC5; ++i )
		{
			SCOPED_TRACE( i );
			GlEnum::PixelFormat const & l_format = GlEnum::GetPixelFormat( Trivet::Resources::ePIXEL_FORMAT( i ) );
			// A 4 by 4 image is a single compressed block: 8 bytes for DXT1, 16 for the others. GL
			// checks this size against the format and raises GL_INVALID_VALUE when they disagree.
			GLsizei l_iBytes = i == Trivet::Resources::eDXTC1 ? 8 : 16;
			glCompressedTexImage2D( GL_TEXTURE_2D, 0, l_format.m_uiInternal, 4, 4, 0, l_iBytes, l_pixels.data() );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}

		glDeleteTextures( 1, &l_uiTexture );

		// The primitive types of a compatibility context draw without error (nothing is bound: no vertex).
		for ( int i = eTriangles; i <= eQuadStrip; ++i )
		{
			SCOPED_TRACE( i );
			glDrawArrays( GlEnum::GetPrimitiveType( ePRIMITIVE_TYPE( i ) ), 0, 0 );
			EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		}
	}

	TEST( GlEnum, FlagRules )
	{
		struct Case { unsigned int flags; GLenum lock; };
		// The flags are two bits, and the one worth 2 wins: 1 is read only, 2 and 3 are both write
		// only, 0 is read and write.
		Case const l_cases[] =
		{
			{ 0, GL_READ_WRITE }, { 1, GL_READ_ONLY }, { 2, GL_WRITE_ONLY }, { 3, GL_WRITE_ONLY },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( l_case.flags );
			EXPECT_EQ( GlEnum::GetLockFlags( l_case.flags ), l_case.lock );
			// Usage looks at the bit worth 2 alone: 1 & 2 is 0 and gives GL_STATIC_DRAW, 3 & 2 is
			// 2 and gives GL_DYNAMIC_DRAW.
			EXPECT_EQ( GlEnum::GetBufferUsage( eBUFFER_MODE( l_case.flags ) ), GLenum( l_case.flags & 2 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW ) );
		}
	}

	TEST( GlEnum, DocumentedOddities )
	{
		EXPECT_EQ( GlEnum::GetRgbCombination( TextureEnvironment::eRgbCombiDot3Rgba ), GLenum( GL_DOT3_RGBA ) );
		EXPECT_EQ( GlEnum::GetInterpolationMode( TextureUnit::eInterpolationAnisotropic ), GLenum( GL_LINEAR ) );
		// None answers 0, which is also the value of GL_ZERO. A caller cannot tell the two apart
		// by the result and has to test the enumerator.
		EXPECT_EQ( GlEnum::GetSrcBlendFactor( Pass::eSrcBlendNone ), 0u );
		EXPECT_EQ( GlEnum::GetDstBlendFactor( Pass::eDstBlendNone ), 0u );
		EXPECT_EQ( GlEnum::GetSrcBlendFactor( Pass::eSrcBlendZero ), GLenum( GL_ZERO ) );
		EXPECT_EQ( GlEnum::GetTextureEnvMode( TextureEnvironment::eMODE( 0 ) ), GLenum( GL_REPLACE ) );
		EXPECT_EQ( GlEnum::GetPixelFormat( Trivet::Resources::eA8R8G8B8 ).m_uiFormat, GLenum( GL_BGRA ) );
	}

	// Values from a corrupt file or a stray editor value: an error names the table and the value, and the
	// first row answers.
	TEST( GlEnum, OutOfRangeValuesLogAndAnswerTheFirstRow )
	{
		TrivetTest::LogCapture l_log;
		EXPECT_EQ( GlEnum::GetWrapMode( TextureUnit::eWRAP_MODE( 9 ) ), GLenum( GL_REPEAT ) );
		EXPECT_EQ( GlEnum::GetTextureArgument( TextureUnit::eArgumentNone ), GLenum( GL_PRIMARY_COLOR ) );
		// A negative value must be caught as well as one past the end: used as an index, -1 would
		// read before the table.
		EXPECT_EQ( GlEnum::GetPrimitiveType( ePRIMITIVE_TYPE( -1 ) ), GLenum( GL_TRIANGLES ) );
		EXPECT_EQ( GlEnum::GetPixelFormat( Trivet::Resources::ePIXEL_FORMAT( 11 ) ).m_uiInternal, GLenum( GL_LUMINANCE4 ) );
		std::string l_strText = l_log.Text();
		EXPECT_NE( l_strText.find( "GlEnum :: GetWrapMode - Value 9 out of range [0, 3]" ), std::string::npos ) << l_strText;
		EXPECT_NE( l_strText.find( "GlEnum :: GetTextureArgument - Value 4 out of range [0, 3]" ), std::string::npos ) << l_strText;
		EXPECT_NE( l_strText.find( "GlEnum :: GetPrimitiveType - Value -1 out of range [0, 6]" ), std::string::npos ) << l_strText;
		EXPECT_NE( l_strText.find( "GlEnum :: GetPixelFormat - Value 11 out of range [0, 10]" ), std::string::npos ) << l_strText;
	}
}
