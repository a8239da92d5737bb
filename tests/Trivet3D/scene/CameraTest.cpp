/*
 * Checks viewports and cameras by rendering through the static Pipeline and comparing the matrices
 * left there with ones built by glm, by logging the calls they make, and by writing them to files
 * in a temporary folder and reading them back. The Pipeline's matrices, current mode and function
 * pointers are shared by the tests, so the fixture resets the matrices before a test and the call
 * logger has to be removed after use. A camera adds its node's transform on top of its viewport's
 * projection, and its Render must be paired with EndRender to keep the matrix stack level.
 */
#include "SceneFixture.h"

#include "support/TempFolder.h"

#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/File.h"
#include "trivetutils/MathConstants.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <cstring>
#include <functional>

using Trivet::String;
using Trivet::Math::Angle;
using Trivet::Math::Point;
using Trivet::Utils::File;
using Trivet::Utils::Path;
using Trivet3D::CameraPtr;
using Trivet3D::Pipeline;
using Trivet3D::SceneNodePtr;
using Trivet3D::eTriangles;

namespace
{
	class Camera : public TrivetTest::SceneFixture
	{
	protected:
		// The model view mode is selected last, so a test starts with it current and its plain
		// Translate or LoadIdentity calls act on that matrix, not on the projection.
		Camera()
		{
			Pipeline::MatrixMode( Pipeline::eProjection );
			Pipeline::LoadIdentity();
			Pipeline::MatrixMode( Pipeline::eModelView );
			Pipeline::LoadIdentity();
		}

		// Returns the text that p_write puts into a fresh file. A false result from p_write is
		// reported as a failure, but the text is still read and returned for the caller's
		// comparison.
		std::string WriteText( std::function< bool( File & ) > const & p_write )
		{
			std::string l_strPath = m_folder.File( "out.tscn" );
			{
				// The inner block ends the file object's life before ReadAll opens the same path,
				// so nothing written is still held back in it.
				File l_file( Path( l_strPath ), File::eWrite );
				EXPECT_TRUE( p_write( l_file ) );
			}
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		std::string m_strPath;
		TrivetTest::TempFolder m_folder;
	};

	// Adds nothing to Camera; a fixture class of its own gives these tests their own suite name.
	// It hides the class under test, which is why the tests spell out Trivet3D::Viewport.
	class Viewport : public Camera
	{
	};

	//! Records, in order, the pipeline operations a viewport and a camera call, then runs the software ones.
	class CallSpy : public Pipeline
	{
	public:
		static std::vector< std::string > & Log()
		{
			// Created on first use and kept until the program ends. Install empties the list and
			// Remove does not, so the calls of the last recording stay readable after the spy is
			// gone.
			static std::vector< std::string > s_arrayCalls;
			return s_arrayCalls;
		}

		static void Install()
		{
			Log().clear();
			// In these replacements the software operation is an argument of _add, so it has
			// already run when its text is logged, and its result goes back to the caller
			// unchanged. The matrices therefore change just as they do without the spy.
			sm_pfnMatrixMode = []( eMATRIX_MODE p_eMode ) { return _add( "MatrixMode " + _text( { float( p_eMode ) } ), _matrixMode( p_eMode ) ); };
			sm_pfnLoadIdentity = []() { return _add( "LoadIdentity", _loadIdentity() ); };
			sm_pfnPushMatrix = []() { return _add( "PushMatrix", _pushMatrix() ); };
			sm_pfnPopMatrix = []() { return _add( "PopMatrix", _popMatrix() ); };
			sm_pfnTranslate = []( Point3 const & p_ptValue ) { return _add( "Translate " + _text( { p_ptValue[0], p_ptValue[1], p_ptValue[2] } ), _translate( p_ptValue ) ); };
			sm_pfnMultMatrixMtx = []( matrix_type const & p_matrix ) { return _add( "MultMatrix", _multMatrixMtx( p_matrix ) ); };
			sm_pfnPerspective = []( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar ) { return _add( "Perspective " + _text( { p_fFovY, p_fAspect, p_fNear, p_fFar } ), _perspective( p_fFovY, p_fAspect, p_fNear, p_fFar ) ); };
			sm_pfnOrtho = []( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar ) { return _add( "Ortho " + _text( { p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar } ), _ortho( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar ) ); };
			// The exception among the replacements: the size is only logged and _applyViewport is
			// not called.
			sm_pfnApplyViewport = []( int p_iWidth, int p_iHeight ) { _add( "ApplyViewport " + _text( { float( p_iWidth ), float( p_iHeight ) } ), true ); };
		}

		// Must name the same pointers as Install. One left out would keep logging in later tests,
		// because the pointers are static.
		static void Remove()
		{
			sm_pfnMatrixMode = &_matrixMode;
			sm_pfnLoadIdentity = &_loadIdentity;
			sm_pfnPushMatrix = &_pushMatrix;
			sm_pfnPopMatrix = &_popMatrix;
			sm_pfnTranslate = &_translate;
			sm_pfnMultMatrixMtx = &_multMatrixMtx;
			sm_pfnPerspective = &_perspective;
			sm_pfnOrtho = &_ortho;
			sm_pfnApplyViewport = &_applyViewport;
		}

	private:
		static bool _add( std::string const & p_strCall, bool p_bResult )
		{
			Log().push_back( p_strCall );
			return p_bResult;
		}

		static std::string _text( std::initializer_list< float > p_values )
		{
			std::string l_strReturn;

			for ( float l_fValue : p_values )
			{
				char l_buffer[32];
				// %g keeps six significant digits, so 800 / 600 is logged as 1.33333 and 45.0 as
				// 45; expected strings must be written that way. The space goes in front of a
				// value only when text precedes it, so none trails.
				std::snprintf( l_buffer, sizeof( l_buffer ), "%s%g", l_strReturn.empty() ? "" : " ", double( l_fValue ) );
				l_strReturn += l_buffer;
			}

			return l_strReturn;
		}
	};

	struct ProjectionCase
	{
		char const * m_szName;
		unsigned int m_uiWidth;
		unsigned int m_uiHeight;
		Trivet3D::Viewport::eTYPE m_eType;
		// Applied after construction and before Render, so a case can show that a later change of
		// size, planes or extents reaches the projection.
		std::function< void( Trivet3D::Viewport & ) > m_change;
		glm::mat4 m_expected;
	};
}

TEST_F( Viewport, LoadsThePerspectiveOrOrthographicProjectionAsGlmBuildsIt )
{
	// glm takes the angle in radians while SetFOVY takes degrees; 45 is the angle a new viewport
	// has.
	float const l_fFovY = glm::radians( 45.0f );
	// A 3D aspect is width / height with 0 taken as 1, so 300 x 0 gives 300. In 2D the window size
	// plays no part: the ratio divides top and bottom and leaves left and right alone, so top 3
	// and bottom -0.5 at ratio 0.5 become 6 and -1.
	std::vector< ProjectionCase > const l_cases =
	{
		{ "3D 800 x 600", 800, 600, Trivet3D::Viewport::e3DView, []( Trivet3D::Viewport & ) {}, glm::perspective( l_fFovY, 800.0f / 600.0f, 0.1f, 2000.0f ) },
		{ "3D resized to 1024 x 768", 800, 400, Trivet3D::Viewport::e3DView, []( Trivet3D::Viewport & p_viewport ) { p_viewport.SetWindowWidth( 1024 ); p_viewport.SetWindowHeight( 768 ); }, glm::perspective( l_fFovY, 1024.0f / 768.0f, 0.1f, 2000.0f ) },
		{ "3D planes and angle", 640, 480, Trivet3D::Viewport::e3DView, []( Trivet3D::Viewport & p_viewport ) { p_viewport.SetFOVY( 60.0f ); p_viewport.SetNearView( 1.0f ); p_viewport.SetFarView( 50.0f ); }, glm::perspective( glm::radians( 60.0f ), 640.0f / 480.0f, 1.0f, 50.0f ) },
		{ "3D of height 0", 300, 0, Trivet3D::Viewport::e3DView, []( Trivet3D::Viewport & ) {}, glm::perspective( l_fFovY, 300.0f, 0.1f, 2000.0f ) },
		{ "3D of width and height 0", 0, 0, Trivet3D::Viewport::e3DView, []( Trivet3D::Viewport & ) {}, glm::perspective( l_fFovY, 1.0f, 0.1f, 2000.0f ) },
		{ "2D", 800, 600, Trivet3D::Viewport::e2DView, []( Trivet3D::Viewport & ) {}, glm::ortho( -2.0f, 2.0f, -2.0f, 2.0f, -2000.0f, 2000.0f ) },
		{ "2D ratio 2", 800, 600, Trivet3D::Viewport::e2DView, []( Trivet3D::Viewport & p_viewport ) { p_viewport.SetRatio( 2.0f ); }, glm::ortho( -2.0f, 2.0f, -1.0f, 1.0f, -2000.0f, 2000.0f ) },
		{ "2D extents", 800, 600, Trivet3D::Viewport::e2DView, []( Trivet3D::Viewport & p_viewport ) { p_viewport.SetLeft( -4.0f ); p_viewport.SetRight( 1.0f ); p_viewport.SetTop( 3.0f ); p_viewport.SetBottom( -0.5f ); p_viewport.SetRatio( 0.5f ); }, glm::ortho( -4.0f, 1.0f, -1.0f, 6.0f, -2000.0f, 2000.0f ) },
		{ "2D of size 0", 0, 0, Trivet3D::Viewport::e2DView, []( Trivet3D::Viewport & ) {}, glm::ortho( -2.0f, 2.0f, -2.0f, 2.0f, -2000.0f, 2000.0f ) },
	};

	for ( ProjectionCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Trivet3D::Viewport l_viewport( l_case.m_uiWidth, l_case.m_uiHeight, l_case.m_eType );
		l_case.m_change( l_viewport );
		// Something to be reset.
		Pipeline::Translate( Point< float, 3 >( 1.0f, 2.0f, 3.0f ) );
		l_viewport.Render( eTriangles );
		EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eProjection ), l_case.m_expected ) );
		// Render has to switch to the projection to load it and then switch back, or the caller's
		// next transform would land in the projection matrix.
		EXPECT_EQ( Pipeline::eModelView, Pipeline::GetCurrentMode() );
		EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eModelView ), glm::mat4( 1.0f ) ) );
		// A size of 0 is only taken as 1; it is kept as it was given.
		if ( l_case.m_uiHeight == 0 )
		{
			EXPECT_EQ( 0, l_viewport.GetWindowHeight() );
		}
	}
}

TEST_F( Viewport, StartsWithTheDefaultsOfItsType )
{
	Trivet3D::Viewport l_3d( 10, 20, Trivet3D::Viewport::e3DView );
	Trivet3D::Viewport l_2d( 10, 20, Trivet3D::Viewport::e2DView );
	EXPECT_FLOAT_EQ( 0.1f, l_3d.GetNearView() );
	// The near plane is the one default checked here that depends on the type. A perspective needs
	// it above 0, while the 2D view spans -2000 to 2000, on both sides of the origin.
	EXPECT_FLOAT_EQ( -2000.0f, l_2d.GetNearView() );

	for ( Trivet3D::Viewport const * l_pViewport : { &l_3d, &l_2d } )
	{
		EXPECT_FLOAT_EQ( -2.0f, l_pViewport->GetLeft() );
		EXPECT_FLOAT_EQ( 2.0f, l_pViewport->GetRight() );
		EXPECT_FLOAT_EQ( 2.0f, l_pViewport->GetTop() );
		EXPECT_FLOAT_EQ( -2.0f, l_pViewport->GetBottom() );
		EXPECT_FLOAT_EQ( 2000.0f, l_pViewport->GetFarView() );
		EXPECT_FLOAT_EQ( 45.0f, l_pViewport->GetFOVY() );
		EXPECT_FLOAT_EQ( 1.0f, l_pViewport->GetRatio() );
		EXPECT_EQ( 10, l_pViewport->GetWindowWidth() );
		EXPECT_EQ( 20, l_pViewport->GetWindowHeight() );
	}
}

TEST_F( Viewport, SavesSixteenOrTwentyEightBytesAndReadsThemBack )
{
	for ( Trivet3D::Viewport::eTYPE l_eType : { Trivet3D::Viewport::e3DView, Trivet3D::Viewport::e2DView } )
	{
		SCOPED_TRACE( int( l_eType ) );
		Trivet3D::Viewport l_source( 10, 10, l_eType );
		// The values set here all differ from the defaults and from one another, so a field that
		// is skipped or swapped on the way through the file shows up.
		l_source.SetFarView( 500.0f );
		l_source.SetNearView( 0.5f );
		l_source.SetFOVY( 70.0f );
		l_source.SetLeft( -3.0f );
		l_source.SetRight( 5.0f );
		l_source.SetTop( 7.0f );
		l_source.SetBottom( -9.0f );
		std::string l_strPath = m_folder.File( "viewport.bin" );
		{
			File l_file( Path( l_strPath ), File::eWrite | File::eBinary );
			EXPECT_TRUE( l_source.Save( l_file ) );
		}
		std::string l_strBytes = TrivetTest::TempFolder::ReadAll( l_strPath );
		// The type takes 4 bytes. A 3D view adds far, near and angle, 4 + 3 * 4 = 16; a 2D view
		// adds far, near and the four extents, 4 + 6 * 4 = 28, and so stores no angle. The
		// assertion also guards the 4-byte copy below.
		ASSERT_EQ( l_eType == Trivet3D::Viewport::e2DView ? 28u : 16u, l_strBytes.size() );
		int32_t l_iType = 0;
		std::memcpy( &l_iType, l_strBytes.data(), 4 );
		EXPECT_EQ( int( l_eType ), l_iType );

		// Starts as the opposite type, so the type check passes only if Load really replaces it.
		Trivet3D::Viewport l_read( 10, 10, l_eType == Trivet3D::Viewport::e2DView ? Trivet3D::Viewport::e3DView : Trivet3D::Viewport::e2DView );
		{
			File l_file( Path( l_strPath ), File::eRead | File::eBinary );
			EXPECT_TRUE( l_read.Load( l_file ) );
		}
		EXPECT_EQ( l_eType, l_read.GetType() );
		EXPECT_FLOAT_EQ( 500.0f, l_read.GetFarView() );
		EXPECT_FLOAT_EQ( 0.5f, l_read.GetNearView() );

		if ( l_eType == Trivet3D::Viewport::e2DView )
		{
			EXPECT_FLOAT_EQ( -3.0f, l_read.GetLeft() );
			EXPECT_FLOAT_EQ( 5.0f, l_read.GetRight() );
			EXPECT_FLOAT_EQ( 7.0f, l_read.GetTop() );
			EXPECT_FLOAT_EQ( -9.0f, l_read.GetBottom() );
		}
		else
		{
			EXPECT_FLOAT_EQ( 70.0f, l_read.GetFOVY() );
		}

		// Cut short, or of an unknown type: refused, nothing changed.
		for ( std::string const & l_strBad : { l_strBytes.substr( 0, l_strBytes.size() - 1 ), std::string( "\x07\x00\x00\x00", 4 ) + l_strBytes.substr( 4 ) } )
		{
			// With one byte missing, all fields but the last are still complete, so a Load that
			// assigned fields as it read them would leave 500 in the far plane instead of the
			// default 2000.
			Trivet3D::Viewport l_untouched( 10, 10, Trivet3D::Viewport::e3DView );
			File l_file( Path( m_folder.Write( "bad.bin", l_strBad ) ), File::eRead | File::eBinary );
			EXPECT_FALSE( l_untouched.Load( l_file ) );
			EXPECT_EQ( Trivet3D::Viewport::e3DView, l_untouched.GetType() );
			EXPECT_FLOAT_EQ( 2000.0f, l_untouched.GetFarView() );
			EXPECT_FLOAT_EQ( 45.0f, l_untouched.GetFOVY() );
		}
	}
}

TEST_F( Camera, RendersTheProjectionThenTheNodeMatrixAndPosition )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "Eye" );
	l_pNode->SetPosition( 1.0f, -2.0f, 5.0f );
	l_pNode->Yaw( Angle( 0.5f ) );
	l_pNode->Pitch( Angle( -0.25f ) );
	CameraPtr l_pCamera = m_pScene->CreateCamera( "Cam", 640, 480, l_pNode, Trivet3D::Viewport::e3DView );
	// Taken before Render as the level to which EndRender must return.
	std::size_t l_uiDepth = Pipeline::GetStackSize( Pipeline::eModelView );

	l_pCamera->Render( eTriangles );
	Trivet::Math::Quaternion const & l_q = l_pNode->GetOrientation();
	// The quaternion keeps its scalar part at index 3 and glm's constructor wants it first. The
	// node's matrix holds the conjugate, that is the inverse, of its orientation.
	glm::mat4 l_node = glm::translate( glm::mat4( 1.0f ), glm::vec3( 1.0f, -2.0f, 5.0f ) ) * glm::mat4_cast( glm::conjugate( glm::quat( l_q[3], l_q[0], l_q[1], l_q[2] ) ) );
	EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eProjection ), glm::perspective( glm::radians( 45.0f ), 640.0f / 480.0f, 0.1f, 2000.0f ) ) );
	// The position enters twice: once inside the node's matrix and once more as a translation
	// after it.
	EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eModelView ), glm::translate( l_node, glm::vec3( 1.0f, -2.0f, 5.0f ) ) ) );
	EXPECT_EQ( l_uiDepth + 1, Pipeline::GetStackSize( Pipeline::eModelView ) );
	l_pCamera->EndRender();
	EXPECT_EQ( l_uiDepth, Pipeline::GetStackSize( Pipeline::eModelView ) );

	// A resize reaches the aspect of the next render.
	l_pCamera->Resize( 1024, 768 );
	// Resize has to update two places, the camera's own size and the viewport's, since the aspect
	// is computed from the viewport.
	EXPECT_EQ( 1024u, l_pCamera->GetWidth() );
	EXPECT_EQ( 768, l_pCamera->GetViewport()->GetWindowHeight() );
	l_pCamera->Render( eTriangles );
	EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eProjection ), glm::perspective( glm::radians( 45.0f ), 1024.0f / 768.0f, 0.1f, 2000.0f ) ) );
	l_pCamera->EndRender();

	l_pCamera->ResetPosition();
	l_pCamera->ResetOrientation();
	// The camera has no transform of its own here; the two resets act on the node it hangs on.
	EXPECT_EQ( ( Point< float, 3 >( 0.0f, 0.0f, 0.0f ) ), l_pNode->GetPosition() );
	EXPECT_EQ( Trivet::Math::Quaternion::Identity, l_pNode->GetOrientation() );

	// Without a node: the projection and an identity view, still balanced.
	l_pNode->DetachObject( l_pCamera.get() );
	Pipeline::LoadIdentity();
	l_pCamera->Render( eTriangles );
	EXPECT_TRUE( TrivetTest::SameMatrix( Pipeline::GetMatrix( Pipeline::eModelView ), glm::mat4( 1.0f ) ) );
	l_pCamera->EndRender();
	EXPECT_EQ( l_uiDepth, Pipeline::GetStackSize( Pipeline::eModelView ) );
}

TEST_F( Camera, WritesTheTextTheSceneScriptReads )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	CameraPtr l_p3d = m_pScene->CreateCamera( "Cam", 100, 100, l_pNode, Trivet3D::Viewport::e3DView );
	CameraPtr l_p2d = m_pScene->CreateCamera( "Top View", 100, 100, l_pNode, Trivet3D::Viewport::e2DView );
	CameraPtr l_pFree = m_pScene->CreateCamera( "Free", 100, 100, nullptr, Trivet3D::Viewport::e3DView );
	// The name is written bare, even with a space in it as in "Top View", and a camera on no node
	// leaves out the parent line.
	EXPECT_EQ( "camera Cam\n{\n\tparent N\n\tviewport 3d\n}\n", WriteText( [&]( File & p_file ) { return l_p3d->Write( p_file ); } ) );
	EXPECT_EQ( "camera Top View\n{\n\tparent N\n\tviewport 2d\n}\n", WriteText( [&]( File & p_file ) { return l_p2d->Write( p_file ); } ) );
	EXPECT_EQ( "camera Free\n{\n\tviewport 3d\n}\n", WriteText( [&]( File & p_file ) { return l_pFree->Write( p_file ); } ) );
}

TEST_F( Camera, SavesItsNameNodeAndViewportAndLoadsThemIntoItsScene )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "Holder" );
	CameraPtr l_pSource = m_pScene->CreateCamera( "Cam", 100, 100, l_pNode, Trivet3D::Viewport::e2DView );
	l_pSource->GetViewport()->SetLeft( -7.0f );
	std::string l_strPath = m_folder.File( "camera.bin" );
	{
		File l_file( Path( l_strPath ), File::eWrite | File::eBinary );
		EXPECT_TRUE( l_pSource->Save( l_file ) );
	}
	std::string l_strBytes = TrivetTest::TempFolder::ReadAll( l_strPath );
	// Both names are a 4-byte length and the characters: 4 + 3 + 4 + 6 = 17. The length argument
	// keeps the NUL bytes, and the literal is split before "Cam" because C and a are hex digits
	// that \x00 would swallow.
	EXPECT_EQ( std::string( "\x03\x00\x00\x00" "Cam" "\x06\x00\x00\x00" "Holder", 17 ), l_strBytes.substr( 0, 17 ) );
	EXPECT_EQ( 17u + 28u, l_strBytes.size() );

	// Into another scene: the camera takes the name, in its registry too, and hangs on the node of that name.
	Trivet3D::ScenePtr l_pOther = m_pManager->CreateScene( "Other" );
	SceneNodePtr l_pTarget = l_pOther->CreateSceneNode( "Holder" );
	// Name, node and viewport type all differ from the saved camera, so the checks below can pass
	// only with what Load brought in.
	CameraPtr l_pRead = l_pOther->CreateCamera( "Placeholder", 10, 10, nullptr, Trivet3D::Viewport::e3DView );
	{
		File l_file( Path( l_strPath ), File::eRead | File::eBinary );
		EXPECT_TRUE( l_pRead->Load( l_file ) );
	}
	EXPECT_EQ( "Cam", l_pRead->GetName() );
	EXPECT_EQ( "Cam", l_pOther->GetCamerasIterator()->first );
	EXPECT_EQ( l_pTarget.get(), l_pRead->GetParent() );
	EXPECT_EQ( 1u, l_pTarget->GetAttachedObjects().count( "Cam" ) );
	EXPECT_EQ( Trivet3D::Viewport::e2DView, l_pRead->GetViewport()->GetType() );
	EXPECT_FLOAT_EQ( -7.0f, l_pRead->GetViewport()->GetLeft() );

	// A node the scene lacks fails the load.
	l_pTarget->SetName( "Elsewhere" );
	{
		File l_file( Path( l_strPath ), File::eRead | File::eBinary );
		// The file still asks for "Holder", which no node of this scene is called after the
		// renaming.
		EXPECT_FALSE( l_pRead->Load( l_file ) );
	}
}

TEST_F( Camera, CopiesShareTheRendererButHangOnNoNode )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	CameraPtr l_pCamera = m_pScene->CreateCamera( "Cam", 100, 100, l_pNode, Trivet3D::Viewport::e3DView );
	ASSERT_TRUE( l_pCamera->GetRenderer() );
	EXPECT_EQ( l_pCamera.get(), l_pCamera->GetRenderer()->GetTarget() );
	{
		// The copy lives only in this block, so the checks after it also cover its destructor. A
		// copy that kept the parent could take the original off the node as it went.
		Trivet3D::Camera l_copy( *l_pCamera );
		EXPECT_EQ( l_pCamera->GetRenderer(), l_copy.GetRenderer() );
		EXPECT_EQ( nullptr, l_copy.GetParent() );
		EXPECT_EQ( "Cam", l_copy.GetName() );
	}
	// The copy's end detached nothing.
	EXPECT_EQ( l_pNode.get(), l_pCamera->GetParent() );
	EXPECT_EQ( 1u, l_pNode->GetAttachedObjects().size() );

	// Drops what creating the camera may have recorded, so that the Select call stands alone in
	// the comparison.
	m_recording.Log().Clear();
	void * l_pFound = nullptr;
	EXPECT_FALSE( l_pCamera->Select( m_pScene, Trivet3D::eSelectFace, &l_pFound, 3, 4 ) );
	EXPECT_EQ( std::vector< std::string >{ "CameraRenderer::Select 2 3 4" }, Calls() );
}

TEST_F( Camera, RendersThroughThePipelineInItsOrder )
{
	struct OrderCase
	{
		char const * m_szName;
		unsigned int m_uiWidth;
		unsigned int m_uiHeight;
		Trivet3D::Viewport::eTYPE m_eType;
		float m_fRatio;
		bool m_bNode;
		// The first two entries are the projection calls and the rest follow the view's calls; the
		// test splits the list at that index, so a new case must keep this layout.
		std::vector< std::string > m_arrayCalls;
	};
	std::vector< std::string > const l_start{ "MatrixMode 0", "LoadIdentity" };
	// LoadIdentity comes before PushMatrix, so the pop in EndRender brings back the identity and
	// not the matrix that was current before Render.
	std::vector< std::string > const l_view{ "MatrixMode 1", "LoadIdentity", "PushMatrix" };
	std::vector< OrderCase > const l_cases =
	{
		{ "3D on a node", 800, 600, Trivet3D::Viewport::e3DView, 1.0f, true, { "ApplyViewport 800 600", "Perspective 45 1.33333 0.1 2000", "MultMatrix", "Translate 1 -2 5", "PopMatrix" } },
		{ "3D of height 0", 800, 0, Trivet3D::Viewport::e3DView, 1.0f, true, { "ApplyViewport 800 1", "Perspective 45 800 0.1 2000", "MultMatrix", "Translate 1 -2 5", "PopMatrix" } },
		{ "2D of ratio 2", 640, 480, Trivet3D::Viewport::e2DView, 2.0f, true, { "ApplyViewport 640 480", "Ortho -2 2 -1 1 -2000 2000", "MultMatrix", "Translate 1 -2 5", "PopMatrix" } },
		{ "2D of size 0 on no node", 0, 0, Trivet3D::Viewport::e2DView, 1.0f, false, { "ApplyViewport 1 1", "Ortho -2 2 -2 2 -2000 2000", "PopMatrix" } },
	};
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "Eye" );
	l_pNode->SetPosition( 1.0f, -2.0f, 5.0f );
	int l_iIndex = 0;

	for ( OrderCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// The running index gives the cameras different names, as they share one scene and mostly
		// one node.
		CameraPtr l_pCamera = m_pScene->CreateCamera( "Cam" + std::to_string( l_iIndex++ ), l_case.m_uiWidth, l_case.m_uiHeight, l_case.m_bNode ? l_pNode : SceneNodePtr(), l_case.m_eType );
		ASSERT_TRUE( l_pCamera );
		l_pCamera->GetViewport()->SetRatio( l_case.m_fRatio );
		// Before the view: the projection calls; the view's calls sit between the projection and the node's.
		std::vector< std::string > l_arrayExpected = l_start;
		// For "3D on a node" this builds 2 + 2 + 3 + 3 = 10 calls; without a node only PopMatrix
		// is left for the last part, which makes 8.
		l_arrayExpected.insert( l_arrayExpected.end(), l_case.m_arrayCalls.begin(), l_case.m_arrayCalls.begin() + 2 );
		l_arrayExpected.insert( l_arrayExpected.end(), l_view.begin(), l_view.end() );
		l_arrayExpected.insert( l_arrayExpected.end(), l_case.m_arrayCalls.begin() + 2, l_case.m_arrayCalls.end() );

		// Installed only around the render, so creating the camera is not logged. The log is
		// copied and the spy removed before the comparison, so a mismatch cannot leave the
		// replacements in place.
		CallSpy::Install();
		l_pCamera->Render( eTriangles );
		l_pCamera->EndRender();
		std::vector< std::string > const l_arrayCalls = CallSpy::Log();
		CallSpy::Remove();
		EXPECT_EQ( l_arrayExpected, l_arrayCalls );
	}
}
