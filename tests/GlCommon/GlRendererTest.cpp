/*
 * Drives the fixed-function OpenGL renderers against a 16 by 16 window and reads the outcome back
 * from GL, as state for most cases and as pixels for the lit triangle and the panel. A test builds
 * engine objects on its own, hands each to its renderer with SetTarget, calls the renderer and
 * then compares GL's answers with the values it set. The order matters: a texture renderer is
 * initialised before it renders, a light renderer is enabled before its Apply calls, and EndRender
 * or Disable closes what was opened. GL state is shared by all renderers, so tests often plant
 * unusual values first to see what a renderer changes, restores or leaves alone. Most tests finish
 * by checking that no GL error was raised.
 */
#include "GlTestHelpers.h"

#include "GlCommon/GlCameraRenderer.h"
#include "GlCommon/GlLightRenderer.h"
#include "GlCommon/GlOverlayRenderer.h"
#include "GlCommon/GlPassRenderer.h"
#include "GlCommon/GlPipeline.h"
#include "GlCommon/GlTextureEnvironmentRenderer.h"
#include "GlCommon/GlTextureRenderer.h"

#include "Trivet3D/main/PanelOverlay.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/Image.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Trivet3D;
using Trivet::Math::Colour;

namespace
{
	// GL writes four floats for colours and the position but just one for attenuations, exponent
	// and cut-off, so the buffer holds the larger count. Slots GL does not write keep -1, which
	// none of the expected values equals.
	std::vector< float > GetLight( GLenum p_eLight, GLenum p_eParameter )
	{
		std::vector< float > l_values( 4, -1.0f );
		glGetLightfv( p_eLight, p_eParameter, l_values.data() );
		return l_values;
	}

	// The query needs room for four floats; the result is then cut to p_uiCount so that whole
	// vectors can be compared. GL_SHININESS yields one value, and without the cut three leftover
	// -1 entries would make that comparison fail.
	std::vector< float > GetMaterial( GLenum p_eParameter, std::size_t p_uiCount = 4 )
	{
		std::vector< float > l_values( 4, -1.0f );
		glGetMaterialfv( GL_FRONT, p_eParameter, l_values.data() );
		l_values.resize( p_uiCount );
		return l_values;
	}

	// Only for states that hold a single integer: GL writes as many values as the state has, and
	// there is room for one. If GL rejects the name, nothing is written and -1 comes back.
	GLint GetInteger( GLenum p_eName )
	{
		GLint l_iValue = -1;
		glGetIntegerv( p_eName, &l_iValue );
		return l_iValue;
	}

	// Texture environment state belongs to a texture unit, so the answer is that of the unit
	// active at the time of the call. There is room for one integer, which is why the four-float
	// GL_TEXTURE_ENV_COLOR is read separately.
	GLint GetTexEnv( GLenum p_eName )
	{
		GLint l_iValue = -1;
		glGetTexEnviv( GL_TEXTURE_ENV, p_eName, &l_iValue );
		return l_iValue;
	}

	// p_pixels must hold width * height * 4 bytes, for example 4 * 2 * 4 = 32 for a 4 by 2 image;
	// the count is not checked here. The bytes of a texel lie in memory as blue, green, red,
	// alpha, despite the A8R8G8B8 name.
	std::shared_ptr< Trivet::Resources::Image > MakeImage( unsigned int p_uiWidth, unsigned int p_uiHeight, std::vector< unsigned char > const & p_pixels )
	{
		Trivet::Resources::Buffer< unsigned char > l_buffer( p_pixels.data(), uint32_t( p_pixels.size() ) );
		return std::make_shared< Trivet::Resources::Image >( nullptr, Trivet::Resources::Image::Size( p_uiWidth, p_uiHeight ), Trivet::Resources::eA8R8G8B8, l_buffer );
	}

	// GoogleTest builds a new fixture for each test, so every test starts with its own window and
	// capabilities objects.
	class GlRendererFixture : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			// A fatal failure here ends SetUp and keeps the test body from running, so no test
			// calls GL functions that were not loaded.
			ASSERT_TRUE( m_capabilities.IsGlewOk() );
			GlPipeline::InitFunctions();
			// The result is dropped on purpose: an error raised while setting up must not be
			// counted against the test's own final check.
			TrivetTest::TakeGlError();
		}

		// Members are built in the order they are declared and destroyed in reverse, so the window
		// exists before m_capabilities is built and outlives it.
		TrivetTest::GlWindow m_window{ 16, 16 };
		TrivetTest::GlCapabilities m_capabilities;
	};

	// These add nothing to the fixture; they give each renderer its own suite name, so its tests
	// can be filtered and reported separately.
	class GlLightRendererTest : public GlRendererFixture {};
	class GlPassRendererTest : public GlRendererFixture {};
	class GlTextureRendererTest : public GlRendererFixture {};
	class GlTextureEnvironmentRendererTest : public GlRendererFixture {};
	class GlOverlayRendererTest : public GlRendererFixture {};
	class GlCameraRendererTest : public GlRendererFixture {};

	// Nine lights in one frame: the first eight get GL_LIGHT0 to GL_LIGHT7 in order with their values, the
	// ninth touches nothing; after Disable every light is off and the pool lends GL_LIGHT0 again.
	TEST_F( GlLightRendererTest, NineLightsInAFrame )
	{
		// Declared before the renderers, so destroyed after them: the renderers are given plain
		// pointers to these lights.
		std::vector< std::unique_ptr< DirectionalLight > > l_lights;
		std::vector< std::unique_ptr< GlLightRenderer > > l_renderers;

		for ( int i = 0; i < 9; ++i )
		{
			l_lights.push_back( std::make_unique< DirectionalLight >( nullptr, nullptr, "light" + std::to_string( i ) ) );
			// Values depend on i so that a light written to the wrong slot shows up. Light 3, for
			// instance, has a diffuse red of 0.3 and an ambient green of 0.15.
			l_lights.back()->SetDiffuse( 0.1f * float( i ), 0.5f, 0.25f );
			l_lights.back()->SetAmbient( 0.0f, 0.05f * float( i ), 0.0f );
			l_renderers.push_back( std::make_unique< GlLightRenderer >( nullptr ) );
			l_renderers.back()->SetTarget( l_lights.back().get() );
		}

		for ( int i = 0; i < 9; ++i )
		{
			// The ninth renderer gets the same calls as the others. It holds no GL light by then,
			// so each Apply call has to do nothing rather than raise a GL error.
			GlLightRenderer & l_renderer = *l_renderers[i];
			l_renderer.Enable();
			l_renderer.ApplyAmbient();
			l_renderer.ApplyDiffuse();
			l_renderer.ApplySpecular();
			l_renderer.ApplyPosition();
			l_renderer.ApplyConstantAtt( 1.0f + float( i ) );
			l_renderer.ApplyLinearAtt( 0.5f );
			l_renderer.ApplyQuadraticAtt( 0.25f );
			l_renderer.ApplyExponent( 2.0f );
			l_renderer.ApplyCutOff( 45.0f );
		}

		for ( int i = 0; i < 8; ++i )
		{
			SCOPED_TRACE( i );
			GLenum l_eLight = GLenum( GL_LIGHT0 + i );
			// The index is the GL enumerant itself, GL_LIGHT0 + i, not a number from 0 to 7; -1
			// stands for no light held.
			EXPECT_EQ( l_renderers[i]->GetLightIndex(), int( l_eLight ) );
			EXPECT_TRUE( glIsEnabled( l_eLight ) );
			std::vector< float > const l_diffuse = GetLight( l_eLight, GL_DIFFUSE );
			EXPECT_FLOAT_EQ( l_diffuse[0], 0.1f * float( i ) );
			EXPECT_FLOAT_EQ( l_diffuse[1], 0.5f );
			EXPECT_FLOAT_EQ( l_diffuse[2], 0.25f );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_AMBIENT )[1], 0.05f * float( i ) );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_CONSTANT_ATTENUATION )[0], 1.0f + float( i ) );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_LINEAR_ATTENUATION )[0], 0.5f );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_QUADRATIC_ATTENUATION )[0], 0.25f );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_SPOT_EXPONENT )[0], 2.0f );
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_SPOT_CUTOFF )[0], 45.0f );
			// A directional light: w = 0.
			EXPECT_FLOAT_EQ( GetLight( l_eLight, GL_POSITION )[3], 0.0f );
		}

		EXPECT_EQ( l_renderers[8]->GetLightIndex(), -1 );

		// The ninth is disabled too although it never got a light, so Disable has to cope with an
		// index of -1.
		for ( std::unique_ptr< GlLightRenderer > const & l_pRenderer : l_renderers )
		{
			l_pRenderer->Disable();
		}

		for ( int i = 0; i < 8; ++i )
		{
			EXPECT_FALSE( glIsEnabled( GLenum( GL_LIGHT0 + i ) ) ) << i;
			EXPECT_EQ( l_renderers[i]->GetLightIndex(), -1 );
		}

		// Asking the pool directly shows that the lights were really given back: if the renderers
		// had only switched them off, GL_LIGHT0 would still be taken.
		EXPECT_EQ( m_capabilities.LockLight(), GL_LIGHT0 );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// A derived renderer's callback is replaced by the fixed-function one again by Initialise.
	TEST_F( GlLightRendererTest, InitialiseReinstallsTheFixedFunctionCallbacks )
	{
		// Puts its own function in the enable slot to count calls. This works because the base
		// constructor has finished by then, so its own choice of callback is overwritten.
		class CountingRenderer : public GlLightRenderer
		{
		public:
			CountingRenderer() : GlLightRenderer( nullptr )
			{
				// The cast turns a pointer to a member of this class into one to a member of a
				// base class. Calling through it is valid only because the object really is a
				// CountingRenderer.
				m_pfnEnable = static_cast< VoidFunction >( &CountingRenderer::_count );
			}

			int m_iCount = 0;

		private:
			void _count() { ++m_iCount; }
		};

		DirectionalLight l_light( nullptr, nullptr, "light" );
		CountingRenderer l_renderer;
		l_renderer.SetTarget( &l_light );
		l_renderer.Enable();
		// The counter ran in place of the GL call, so GL_LIGHT0 stays off.
		EXPECT_EQ( l_renderer.m_iCount, 1 );
		EXPECT_FALSE( glIsEnabled( GL_LIGHT0 ) );
		l_renderer.Disable();
		l_renderer.Initialise();
		l_renderer.Enable();
		// The count staying at 1 while GL_LIGHT0 comes on shows that the second Enable went to the
		// fixed-function callback.
		EXPECT_EQ( l_renderer.m_iCount, 1 );
		EXPECT_TRUE( glIsEnabled( GL_LIGHT0 ) );
		l_renderer.Disable();
	}

	// Runs each row through Render, EndRender and Render2D with the same pass, checking both what
	// is set and what is put back.
	TEST_F( GlPassRendererTest, MaterialCullingAndBlending )
	{
		// Blending needs both factors. The second row sets a source factor but no destination, so
		// it expects no blending, and its glSrc and glDst are never looked at.
		struct Case { bool doubleFace; Pass::eSRC_BLEND_FACTOR src; Pass::eDST_BLEND_FACTOR dst; bool blended; GLenum glSrc; GLenum glDst; };
		Case const l_cases[] =
		{
			{ false, Pass::eSrcBlendNone, Pass::eDstBlendNone, false, 0, 0 },
			{ true, Pass::eSrcBlendSrcAlpha, Pass::eDstBlendNone, false, 0, 0 },
			{ false, Pass::eSrcBlendSrcAlpha, Pass::eDstBlendInvSrcAlpha, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA },
			{ true, Pass::eSrcBlendZero, Pass::eDstBlendOne, true, GL_ZERO, GL_ONE },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( testing::Message() << l_case.doubleFace << " " << l_case.src << " " << l_case.dst );
			Pass l_pass;
			l_pass.SetAmbient( 0.1f, 0.2f, 0.3f, 0.4f );
			l_pass.SetDiffuse( 0.5f, 0.6f, 0.7f, 0.8f );
			l_pass.SetSpecular( 0.9f, 0.8f, 0.7f, 0.6f );
			l_pass.SetEmissive( 0.05f, 0.15f, 0.25f, 1.0f );
			l_pass.SetShininess( 12.0f );
			l_pass.SetDoubleFace( l_case.doubleFace );
			l_pass.SetSrcBlendFactor( l_case.src );
			l_pass.SetDstBlendFactor( l_case.dst );
			GlPassRenderer l_renderer( nullptr );
			l_renderer.SetTarget( &l_pass );
			// Starts from values that differ from what a single-sided pass sets: culling off, back
			// faces, clockwise. A single-sided pass must change all three to on, GL_FRONT and
			// GL_CCW, while a double-sided one leaves them as they are.
			glEnable( GL_DEPTH_TEST );
			glDisable( GL_CULL_FACE );
			glCullFace( GL_BACK );
			glFrontFace( GL_CW );

			l_renderer.Render( eTriangles );
			// Compared exactly, without tolerance: GL stores material colours as the floats it was
			// given, and both sides use the same literals.
			EXPECT_EQ( GetMaterial( GL_AMBIENT ), ( std::vector< float >{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
			EXPECT_EQ( GetMaterial( GL_DIFFUSE ), ( std::vector< float >{ 0.5f, 0.6f, 0.7f, 0.8f } ) );
			EXPECT_EQ( GetMaterial( GL_SPECULAR ), ( std::vector< float >{ 0.9f, 0.8f, 0.7f, 0.6f } ) );
			EXPECT_EQ( GetMaterial( GL_EMISSION ), ( std::vector< float >{ 0.05f, 0.15f, 0.25f, 1.0f } ) );
			EXPECT_EQ( GetMaterial( GL_SHININESS, 1 ), ( std::vector< float >{ 12.0f } ) );
			EXPECT_EQ( bool( glIsEnabled( GL_CULL_FACE ) ), !l_case.doubleFace );
			EXPECT_EQ( GetInteger( GL_CULL_FACE_MODE ), l_case.doubleFace ? GL_BACK : GL_FRONT );
			EXPECT_EQ( GetInteger( GL_FRONT_FACE ), l_case.doubleFace ? GL_CW : GL_CCW );
			EXPECT_EQ( bool( glIsEnabled( GL_BLEND ) ), l_case.blended );
			// A blended pass is drawn with the depth test off, so the third row expects blending
			// on and depth testing off. EndRender must turn the test on again.
			EXPECT_EQ( bool( glIsEnabled( GL_DEPTH_TEST ) ), !l_case.blended );

			if ( l_case.blended )
			{
				EXPECT_EQ( GetInteger( GL_BLEND_SRC_RGB ), GLint( l_case.glSrc ) );
				EXPECT_EQ( GetInteger( GL_BLEND_DST_RGB ), GLint( l_case.glDst ) );
			}

			l_renderer.EndRender();
			EXPECT_FALSE( glIsEnabled( GL_CULL_FACE ) );
			EXPECT_FALSE( glIsEnabled( GL_BLEND ) );
			EXPECT_TRUE( glIsEnabled( GL_DEPTH_TEST ) );

			// In 2D the ambient colour is the colour drawn with.
			l_renderer.Render2D();
			GLfloat l_colour[4] = { 0 };
			glGetFloatv( GL_CURRENT_COLOR, l_colour );
			EXPECT_EQ( std::vector< float >( l_colour, l_colour + 4 ), ( std::vector< float >{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
			EXPECT_EQ( bool( glIsEnabled( GL_BLEND ) ), l_case.blended );
			// Closes the 2D drawing so that blending from this row does not carry over into the
			// next one.
			l_renderer.EndRender();
		}

		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// The engine's BGRA image goes up as it is, with the unit's wrap and filter modes and a mipmap chain;
	// initialising again replaces the texture and clean-up deletes it.
	TEST_F( GlTextureRendererTest, UploadsTheImageAsItIs )
	{
		// 32 bytes running from 3 to 31 * 7 + 3 = 220. None wraps past 255, so all differ, and a
		// swapped channel, column or row would be noticed.
		std::vector< unsigned char > l_pixels;

		for ( unsigned char i = 0; i < 4 * 2 * 4; ++i )
		{
			l_pixels.push_back( static_cast< unsigned char >( i * 7 + 3 ) );
		}

		TextureUnit l_unit;
		l_unit.SetTexture2D( MakeImage( 4, 2, l_pixels ) );
		// Index 0 is the S direction and 1 is T; for the filters below, 0 is minification and 1 is
		// magnification. Each pair gets two different modes so that a swap would fail.
		l_unit.SetWrapMode( 0, TextureUnit::eWrapClampToEdge );
		l_unit.SetWrapMode( 1, TextureUnit::eWrapRepeat );
		l_unit.SetInterpolationMode( 0, TextureUnit::eInterpolationNearest );
		l_unit.SetInterpolationMode( 1, TextureUnit::eInterpolationLinear );
		GlTextureRenderer l_renderer( nullptr );
		l_renderer.SetTarget( &l_unit );
		ASSERT_TRUE( l_renderer.Initialise() );
		GLuint l_uiFirst = l_renderer.GetTextureName();
		// GL reports a name as a texture only once it has been bound, so this shows more than that
		// a name was generated.
		ASSERT_TRUE( glIsTexture( l_uiFirst ) );

		glBindTexture( GL_TEXTURE_2D, l_uiFirst );
		std::vector< unsigned char > l_read( l_pixels.size(), 0 );
		// Reading back as GL_BGRA bytes matches the image's own layout. A row is 4 * 4 = 16 bytes,
		// a multiple of GL's default pack alignment of 4, so no padding enters the comparison.
		glGetTexImage( GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, l_read.data() );
		EXPECT_EQ( l_read, l_pixels );
		GLint l_iValue = 0;
		glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &l_iValue );
		EXPECT_EQ( l_iValue, GL_CLAMP_TO_EDGE );
		glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &l_iValue );
		EXPECT_EQ( l_iValue, GL_REPEAT );
		glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &l_iValue );
		EXPECT_EQ( l_iValue, GL_NEAREST );
		glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &l_iValue );
		EXPECT_EQ( l_iValue, GL_LINEAR );
		// Level 1 of a 4 texel wide texture is 2 wide; a level that was never made would report 0.
		// The chain is there even though the GL_NEAREST filter does not sample it.
		glGetTexLevelParameteriv( GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &l_iValue );
		EXPECT_EQ( l_iValue, 2 );
		glGetTexLevelParameteriv( GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &l_iValue );
		EXPECT_EQ( l_iValue, GL_RGBA8 );

		ASSERT_TRUE( l_renderer.Initialise() );
		// GL may hand out a freed name again, so the same number is acceptable; if the number
		// differs, the first texture must be gone.
		EXPECT_TRUE( l_renderer.GetTextureName() == l_uiFirst || !glIsTexture( l_uiFirst ) );
		GLuint l_uiSecond = l_renderer.GetTextureName();
		l_renderer.Cleanup();
		EXPECT_FALSE( glIsTexture( l_uiSecond ) );
		EXPECT_EQ( l_renderer.GetTextureName(), GlTextureRenderer::NoName );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Sets one unit up with all the optional features at once, then checks that Render applies
	// them and that EndRender switches texturing, coordinate generation and the alpha test off.
	TEST_F( GlTextureRendererTest, CombinerCoordinateGenerationAlphaTestAndTextureMatrix )
	{
		TextureUnit l_unit;
		l_unit.SetTexture2D( MakeImage( 2, 2, std::vector< unsigned char >( 16, 200 ) ) );
		l_unit.SetRgbMode( TextureUnit::eTEXTURE_RGB_MODE( 1 ) );
		l_unit.SetRgbArgument( TextureUnit::eArgumentTexture, 0 );
		l_unit.SetRgbArgument( TextureUnit::eArgumentDiffuse, 1 );
		l_unit.SetTextureMapMode( TextureUnit::eMapSphere );
		l_unit.SetAlphaFunc( TextureUnit::eAlphaGreater );
		l_unit.SetAlphaValue( 0.5f );
		// Despite its name this colour ends up in GL_TEXTURE_ENV_COLOR, the combiner's constant,
		// and not in the GL_PRIMARY_COLOR source, which the diffuse argument maps to.
		l_unit.SetPrimaryColour( 0.25f, 0.5f, 0.75f, 1.0f );
		GlTextureRenderer l_renderer( nullptr );
		l_renderer.SetTarget( &l_unit );
		ASSERT_TRUE( l_renderer.Initialise() );

		// A texture matrix left over from earlier drawing.
		glMatrixMode( GL_TEXTURE );
		// The translation by 3 lands in element 12 of the matrix. The unit has no transform of its
		// own, so Render must replace this with the identity, or texture coordinates would be
		// shifted.
		glLoadIdentity();
		glTranslatef( 3.0f, 0.0f, 0.0f );
		glMatrixMode( GL_MODELVIEW );

		l_renderer.Render();
		EXPECT_EQ( GetInteger( GL_ACTIVE_TEXTURE ), GL_TEXTURE0 );
		EXPECT_EQ( GetInteger( GL_TEXTURE_BINDING_2D ), GLint( l_renderer.GetTextureName() ) );
		EXPECT_TRUE( glIsEnabled( GL_TEXTURE_2D ) );
		EXPECT_EQ( GetTexEnv( GL_TEXTURE_ENV_MODE ), GL_COMBINE );
		EXPECT_EQ( GetTexEnv( GL_COMBINE_RGB ), GL_REPLACE );
		EXPECT_EQ( GetTexEnv( GL_SOURCE0_RGB ), GL_TEXTURE );
		EXPECT_EQ( GetTexEnv( GL_SOURCE1_RGB ), GL_PRIMARY_COLOR );
		EXPECT_EQ( GetTexEnv( GL_OPERAND0_RGB ), GL_SRC_COLOR );
		GLfloat l_colour[4] = { 0 };
		glGetTexEnvfv( GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, l_colour );
		EXPECT_EQ( std::vector< float >( l_colour, l_colour + 4 ), ( std::vector< float >{ 0.25f, 0.5f, 0.75f, 1.0f } ) );
		EXPECT_TRUE( glIsEnabled( GL_TEXTURE_GEN_S ) );
		EXPECT_TRUE( glIsEnabled( GL_TEXTURE_GEN_T ) );
		GLint l_iMode = 0;
		glGetTexGeniv( GL_S, GL_TEXTURE_GEN_MODE, &l_iMode );
		EXPECT_EQ( l_iMode, GL_SPHERE_MAP );
		EXPECT_TRUE( glIsEnabled( GL_ALPHA_TEST ) );
		EXPECT_EQ( GetInteger( GL_ALPHA_TEST_FUNC ), GL_GREATER );
		GLfloat l_fReference = 0.0f;
		glGetFloatv( GL_ALPHA_TEST_REF, &l_fReference );
		EXPECT_FLOAT_EQ( l_fReference, 0.5f );
		GLfloat l_matrix[16] = { 0 };
		glGetFloatv( GL_TEXTURE_MATRIX, l_matrix );
		// GL matrices are column-major, so element 12 is the x translation: 0 here rather than the
		// 3 planted above.
		EXPECT_FLOAT_EQ( l_matrix[12], 0.0f );
		EXPECT_FLOAT_EQ( l_matrix[0], 1.0f );

		l_renderer.EndRender();
		EXPECT_FALSE( glIsEnabled( GL_TEXTURE_2D ) );
		EXPECT_FALSE( glIsEnabled( GL_TEXTURE_GEN_S ) );
		EXPECT_FALSE( glIsEnabled( GL_TEXTURE_GEN_T ) );
		EXPECT_FALSE( glIsEnabled( GL_ALPHA_TEST ) );
		EXPECT_EQ( GetInteger( GL_MATRIX_MODE ), GL_MODELVIEW );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// A fifth unit has no texture matrix: it is drawn without reaching the matrix stacks, with an error logged.
	TEST_F( GlTextureRendererTest, UnitFourOrMoreLeavesTheMatrixStacksAlone )
	{
		// The units are created through a pass because that is what numbers them. Counting starts
		// at 0, so the fifth has index 4, and l_pUnit ends up holding that last one.
		Pass l_pass;
		TextureUnitPtr l_pUnit;

		for ( int i = 0; i < 5; ++i )
		{
			l_pUnit = l_pass.AddTextureUnit();
		}

		ASSERT_EQ( l_pUnit->GetIndex(), 4u );
		l_pUnit->SetTexture2D( MakeImage( 1, 1, std::vector< unsigned char >( 4, 255 ) ) );
		// Has to exist before Initialise, since the message is logged there. Initialise still
		// returns true: lacking a texture matrix is reported but does not stop the unit from being
		// used.
		TrivetTest::LogCapture l_log;
		GlTextureRenderer l_renderer( nullptr );
		l_renderer.SetTarget( l_pUnit.get() );
		ASSERT_TRUE( l_renderer.Initialise() );
		EXPECT_NE( l_log.Text().find( "GlTextureRenderer :: Initialise - Texture unit 4 has no texture matrix" ), std::string::npos ) << l_log.Text();
		// Fixes the current mode and notes the stack depth, so that a mode switch or an unmatched
		// push during Render would be seen afterwards.
		Pipeline::MatrixMode( Pipeline::eModelView );
		std::size_t l_uiStack = Pipeline::GetStackSize( Pipeline::eModelView );
		l_renderer.Render();
		EXPECT_EQ( Pipeline::GetCurrentMode(), Pipeline::eModelView );
		EXPECT_EQ( GetInteger( GL_MATRIX_MODE ), GL_MODELVIEW );
		EXPECT_EQ( Pipeline::GetStackSize( Pipeline::eModelView ), l_uiStack );
		l_renderer.EndRender();
		// Makes unit 0 active again after drawing with unit 4. Errors are discarded instead of
		// checked, because an implementation may offer as few as four fixed-function units and
		// reject state changes on a fifth.
		glActiveTexture( GL_TEXTURE0 );
		TrivetTest::TakeGlError();
	}

	// Renders the same environment twice, first in a plain mode and then as a combiner, to show
	// that combiner settings are sent only in the second case.
	TEST_F( GlTextureEnvironmentRendererTest, ModeAndCombiners )
	{
		TextureEnvironment l_environment;
		GlTextureEnvironmentRenderer l_renderer( nullptr );
		l_renderer.SetTarget( &l_environment );
		// GL's default here is GL_MODULATE, so GL_ADD serves as a marker: it must survive the
		// first Render, in which the combiner is not used.
		glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD );

		l_environment.SetMode( TextureEnvironment::eModeModulate );
		l_renderer.Render();
		EXPECT_EQ( GetTexEnv( GL_TEXTURE_ENV_MODE ), GL_MODULATE );
		EXPECT_EQ( GetTexEnv( GL_COMBINE_RGB ), GL_ADD );

		l_environment.SetMode( TextureEnvironment::eModeCombine );
		l_environment.SetRgbCombination( TextureEnvironment::eRgbCombiInterpolate );
		// The last argument is a texture unit index. It matters only for a texture source, where 1
		// becomes GL_TEXTURE1; the constant and previous sources below name no unit.
		l_environment.SetRgbSource( 0, TextureEnvironment::eCombiSrcTexture, 1 );
		l_environment.SetRgbSource( 1, TextureEnvironment::eCombiSrcConstant, 1 );
		l_environment.SetRgbSource( 2, TextureEnvironment::eCombiSrcPrevious, 1 );
		l_environment.SetRgbOperand( 0, TextureEnvironment::eRgbOpeOneMinusSrcColour );
		l_environment.SetRgbOperand( 2, TextureEnvironment::eRgbOpeSrcAlpha );
		l_environment.SetAlphaCombination( TextureEnvironment::eAlphaCombiReplace );
		l_environment.SetAlphaSource( 0, TextureEnvironment::eCombiSrcPrimaryColour, 0 );
		glActiveTexture( GL_TEXTURE0 );
		l_renderer.Render();

		// Every setting went to the unit being configured.
		EXPECT_EQ( GetInteger( GL_ACTIVE_TEXTURE ), GL_TEXTURE0 );
		EXPECT_EQ( GetTexEnv( GL_TEXTURE_ENV_MODE ), GL_COMBINE );
		EXPECT_EQ( GetTexEnv( GL_COMBINE_RGB ), GL_INTERPOLATE );
		// Unit 0 takes texels from unit 1 here, yet unit 1 must not become the active one, or the
		// remaining settings would go to the wrong unit.
		EXPECT_EQ( GetTexEnv( GL_SOURCE0_RGB ), GL_TEXTURE1 );
		EXPECT_EQ( GetTexEnv( GL_SOURCE1_RGB ), GL_CONSTANT );
		EXPECT_EQ( GetTexEnv( GL_SOURCE2_RGB ), GL_PREVIOUS );
		EXPECT_EQ( GetTexEnv( GL_OPERAND0_RGB ), GL_ONE_MINUS_SRC_COLOR );
		EXPECT_EQ( GetTexEnv( GL_OPERAND2_RGB ), GL_SRC_ALPHA );
		EXPECT_EQ( GetTexEnv( GL_COMBINE_ALPHA ), GL_REPLACE );
		EXPECT_EQ( GetTexEnv( GL_SOURCE0_ALPHA ), GL_PRIMARY_COLOR );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// One lit, textured triangle drawn through the light, pass and texture renderers: the pixel is the
	// texel modulated by the light's diffuse and the material's.
	TEST_F( GlRendererFixture, LitTexturedTriangle )
	{
		SceneNode l_node( nullptr, "lightNode" );
		// With a directional light, this position gives a direction along +z. The triangle's
		// normal is also +z, so the diffuse term is at its full strength of 1.
		l_node.SetPosition( 0.0f, 0.0f, 1.0f );
		// The empty deleter lets a shared pointer refer to a local object, which would otherwise
		// be deleted twice. The node is declared before the light and so outlives it.
		std::shared_ptr< SceneNode > l_pNode( &l_node, []( SceneNode * ) {} );
		DirectionalLight l_light( nullptr, l_pNode, "sun" );
		l_light.SetDiffuse( 0.5f, 0.5f, 0.5f );
		l_light.SetAmbient( 0.0f, 0.0f, 0.0f );
		l_light.SetSpecular( 0.0f, 0.0f, 0.0f );
		GlLightRenderer l_lightRenderer( nullptr );
		l_lightRenderer.SetTarget( &l_light );

		Pass l_pass;
		// Black ambient, specular and emissive terms leave the diffuse product as the only source
		// of light in the result.
		l_pass.SetAmbient( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pass.SetDiffuse( 1.0f, 1.0f, 1.0f, 1.0f );
		l_pass.SetSpecular( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pass.SetEmissive( 0.0f, 0.0f, 0.0f, 1.0f );
		// Turns culling off, so the triangle is visible whatever its winding.
		l_pass.SetDoubleFace( true );
		GlPassRenderer l_passRenderer( nullptr );
		l_passRenderer.SetTarget( &l_pass );

		// BGRA texels: pure red.
		TextureUnit l_unit;
		l_unit.SetTexture2D( MakeImage( 2, 2, { 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255 } ) );
		TextureEnvironment l_environment;
		l_environment.SetMode( TextureEnvironment::eModeModulate );
		GlTextureEnvironmentRenderer l_environmentRenderer( nullptr );
		l_environmentRenderer.SetTarget( &l_environment );
		GlTextureRenderer l_textureRenderer( nullptr );
		l_textureRenderer.SetTarget( &l_unit );
		ASSERT_TRUE( l_textureRenderer.Initialise() );

		// With both matrices at identity the vertices below are already in clip coordinates. The
		// modelview must be set before ApplyPosition, as GL transforms a light's position by the
		// matrix current at that moment.
		glMatrixMode( GL_PROJECTION );
		glLoadIdentity();
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
		glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
		glEnable( GL_LIGHTING );
		GLfloat const l_black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
		glLightModelfv( GL_LIGHT_MODEL_AMBIENT, l_black );

		// Must come first: it obtains the GL light that the following Apply calls write to.
		l_lightRenderer.Enable();
		l_lightRenderer.ApplyAmbient();
		l_lightRenderer.ApplyDiffuse();
		l_lightRenderer.ApplySpecular();
		l_lightRenderer.ApplyPosition();
		l_passRenderer.Render( eTriangles );
		l_textureRenderer.Render();
		// Comes after the texture renderer, so its GL_MODULATE is the mode in force when the
		// triangle is drawn.
		l_environmentRenderer.Render();
		glBegin( GL_TRIANGLES );
		glNormal3f( 0.0f, 0.0f, 1.0f );
		glTexCoord2f( 0.0f, 0.0f );
		// The corners (-1, -1), (3, -1) and (-1, 3) cover the whole window, as the long edge x + y
		// = 2 just passes through (1, 1). The texture is one colour, so the texture coordinates do
		// not affect the result.
		glVertex3f( -1.0f, -1.0f, 0.0f );
		glTexCoord2f( 1.0f, 0.0f );
		glVertex3f( 3.0f, -1.0f, 0.0f );
		glTexCoord2f( 0.0f, 1.0f );
		glVertex3f( -1.0f, 3.0f, 0.0f );
		glEnd();
		l_textureRenderer.EndRender();
		l_passRenderer.EndRender();
		l_lightRenderer.Disable();
		glDisable( GL_LIGHTING );

		unsigned char l_pixel[4] = { 0 };
		glReadPixels( 8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
		// Red is 0.5 from the light times 1 from the material times 1 from the texel, or 127.5 out
		// of 255. The tolerance allows for rounding either way.
		EXPECT_NEAR( l_pixel[0], 128, 2 );
		EXPECT_EQ( l_pixel[1], 0 );
		EXPECT_EQ( l_pixel[2], 0 );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// A panel at (0.25, 0.25) sized (0.5, 0.25) in the overlays' unit square covers exactly that rectangle,
	// in its pass's ambient colour; without a material nothing is drawn.
	TEST_F( GlOverlayRendererTest, DrawPanelCoversTheOverlayRectangle )
	{
		std::shared_ptr< Material > l_pMaterial = std::make_shared< Material >( nullptr, "panelMaterial", 1 );
		l_pMaterial->GetPass( 0 )->SetAmbient( 0.0f, 1.0f, 0.0f, 1.0f );
		PanelOverlay l_panel( nullptr, "panel", nullptr );
		l_panel.SetPosition( Overlay::Point2( 0.25f, 0.25f ) );
		l_panel.SetSize( Overlay::Point2( 0.5f, 0.25f ) );
		GlOverlayRenderer l_renderer( nullptr );
		l_renderer.SetTarget( &l_panel );

		glMatrixMode( GL_PROJECTION );
		glLoadIdentity();
		// Maps the unit square onto the window with y growing upwards, so one pixel is 1/16 wide
		// and high.
		glOrtho( 0.0, 1.0, 0.0, 1.0, -1.0, 1.0 );
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		glDisable( GL_DEPTH_TEST );
		glDisable( GL_LIGHTING );
		// The background is blue, the current colour red and the panel's pass green, so a panel
		// drawn with a leftover colour can be told from a correct one.
		glClearColor( 0.0f, 0.0f, 1.0f, 1.0f );
		glClear( GL_COLOR_BUFFER_BIT );
		glColor4f( 1.0f, 0.0f, 0.0f, 1.0f );

		l_renderer.DrawPanel();
		std::vector< unsigned char > l_pixels( 16 * 16 * 4, 0 );
		glReadPixels( 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data() );
		EXPECT_EQ( l_pixels[( 8 * 16 + 8 ) * 4 + 2], 255 ) << "no material: nothing drawn";

		l_panel.SetMaterial( l_pMaterial );
		l_renderer.DrawPanel();
		glReadPixels( 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data() );

		for ( int y = 0; y < 16; ++y )
		{
			for ( int x = 0; x < 16; ++x )
			{
				// In pixels the panel spans x from 0.25 * 16 = 4 to 0.75 * 16 = 12 and y from 4 to
				// 0.5 * 16 = 8. The upper bounds are excluded because GL fills by pixel centre:
				// 11.5 is inside, 12.5 is not. Row 0 is the bottom row in both the read-back and
				// the projection.
				bool l_bInside = x >= 4 && x < 12 && y >= 4 && y < 8;
				unsigned char const * l_pPixel = &l_pixels[std::size_t( y * 16 + x ) * 4];
				SCOPED_TRACE( testing::Message() << x << ", " << y );
				EXPECT_EQ( l_pPixel[1], l_bInside ? 255 : 0 );
				EXPECT_EQ( l_pPixel[2], l_bInside ? 0 : 255 );
			}
		}

		glMatrixMode( GL_PROJECTION );
		glLoadIdentity();
		glMatrixMode( GL_MODELVIEW );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Picking in an empty scene hits nothing and leaves the projection stacks and the render mode as they were.
	TEST_F( GlCameraRendererTest, SelectInAnEmptySceneHitsNothing )
	{
		// Declared before the camera, which is given a plain pointer to the scene, so that the
		// scene is destroyed after it.
		std::shared_ptr< Scene > l_pScene = std::make_shared< Scene >( nullptr, "pickScene" );
		Camera l_camera( l_pScene.get(), "pickCamera", 16, 16, nullptr, Viewport::e3DView );
		GlCameraRenderer l_renderer( nullptr );
		l_renderer.SetTarget( &l_camera );
		// The Pipeline class and GL each keep a projection stack, so both depths are noted: a push
		// without its pop could upset one and not the other.
		std::size_t l_uiSoftware = Pipeline::GetStackSize( Pipeline::eProjection );
		GLint l_iDepth = GetInteger( GL_PROJECTION_STACK_DEPTH );
		void * l_pFound = nullptr;
		EXPECT_FALSE( l_renderer.Select( l_pScene, eSELECTION_MODE( 0 ), &l_pFound, 8, 8 ) );
		// A null scene has to be turned down in the same way, and the checks below cover the state
		// left by both calls.
		EXPECT_FALSE( l_renderer.Select( nullptr, eSELECTION_MODE( 0 ), &l_pFound, 8, 8 ) );
		EXPECT_EQ( GetInteger( GL_PROJECTION_STACK_DEPTH ), l_iDepth );
		EXPECT_EQ( Pipeline::GetStackSize( Pipeline::eProjection ), l_uiSoftware );
		// If GL were left in selection mode, later drawing would produce no pixels.
		EXPECT_EQ( GetInteger( GL_RENDER_MODE ), GL_RENDER );
		EXPECT_EQ( GetInteger( GL_MATRIX_MODE ), GL_MODELVIEW );
		EXPECT_EQ( l_pFound, nullptr );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}
}
