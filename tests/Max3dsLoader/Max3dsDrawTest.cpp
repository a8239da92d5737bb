#include "support/ImporterFixture.h"

#include "Trivet3D/main/ImporterPlugin.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"

// After the engine: Xlib's macros clash with its names.
#include "support/BackendEngine.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	//! A triangle of the model, projected into the window: pixel coordinates, row 0 at the top.
	struct ScreenTriangle
	{
		std::array< glm::vec2, 3 > m_corners;
	};

	//! The signed distance of the point to the line through a and b, positive on the triangle's inside
	//! when the corners turn counter-clockwise.
	float EdgeDistance( glm::vec2 const & p_a, glm::vec2 const & p_b, glm::vec2 const & p_point )
	{
		glm::vec2 l_edge = p_b - p_a;
		float l_fLength = glm::length( l_edge );
		return l_fLength > 0.0f ? ( l_edge.x * ( p_point.y - p_a.y ) - l_edge.y * ( p_point.x - p_a.x ) ) / l_fLength : -1.0f;
	}

	//! How far inside the triangle the point lies (negative outside), in pixels.
	float Inside( ScreenTriangle const & p_triangle, glm::vec2 const & p_point )
	{
		float l_fSign = EdgeDistance( p_triangle.m_corners[0], p_triangle.m_corners[1], p_triangle.m_corners[2] ) >= 0.0f ? 1.0f : -1.0f;
		float l_fReturn = 1e9f;

		for ( int i = 0; i < 3; ++i )
		{
			l_fReturn = std::min( l_fReturn, l_fSign * EdgeDistance( p_triangle.m_corners[i], p_triangle.m_corners[( i + 1 ) % 3], p_point ) );
		}

		return l_fReturn;
	}

	//! The texture's colours (ImageMagick's histogram of the model's test.png, white first); only the ratios
	//! of the channels are compared.
	std::vector< glm::vec3 > const & TextureColours()
	{
		static std::vector< glm::vec3 > const s_colours =
		{
			{ 255, 255, 255 }, { 251, 188, 49 }, { 50, 169, 253 }, { 125, 252, 49 }, { 252, 49, 92 }, { 252, 50, 250 }, { 51, 252, 246 },
		};
		return s_colours;
	}

	//! The texture colour whose channel ratios are nearest the pixel's, and how far it is.
	size_t NearestTextureColour( Rgb const & p_pixel, float & p_fDistance )
	{
		glm::vec3 l_pixel( float( p_pixel.r ), float( p_pixel.g ), float( p_pixel.b ) );
		float l_fMax = std::max( { l_pixel.x, l_pixel.y, l_pixel.z, 1.0f } );
		size_t l_uiReturn = 0;
		p_fDistance = 1e9f;

		for ( size_t i = 0; i < TextureColours().size(); ++i )
		{
			glm::vec3 const & l_colour = TextureColours()[i];
			float l_fDistance = glm::length( l_pixel / l_fMax - l_colour / std::max( { l_colour.x, l_colour.y, l_colour.z } ) );

			if ( l_fDistance < p_fDistance )
			{
				p_fDistance = l_fDistance;
				l_uiReturn = i;
			}
		}

		return l_uiReturn;
	}
}

TEST( Max3dsDraw, AnImportedTexturedCubeCoversItsProjectionAndShowsItsTexture )
{
	TRIVET_REQUIRE_TEST_MODELS();
	// Mesa's GLX library stays mapped to the end of the program: glvnd unloads it at exit, and what it still
	// holds for the open displays could not be named by its module in the leak report any more.
	static void * const s_pMesaGlx = dlopen( "libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE );
	( void )s_pMesaGlx;
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl3 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::shared_ptr< Trivet3D::ImporterPlugin > l_pPlugin = std::dynamic_pointer_cast< Trivet3D::ImporterPlugin >( l_engine.GetRoot().LoadPlugin( Trivet3D::PluginBase::eImporter, Trivet::Utils::Path( "Max3dsLoader" ), Trivet::Utils::Path( BinaryFolder() ) ) );
	ASSERT_TRUE( l_pPlugin );
	std::unique_ptr< Trivet3D::Importer > l_pImporter( l_pPlugin->CreateImporter( l_engine.GetRoot().GetSceneManager() ) );
	ASSERT_TRUE( l_pImporter );
	ASSERT_TRUE( l_engine.GetScene()->ImportExternal( TestModelsFolder() + "/3DS/cube_with_diffuse_texture.3DS", l_pImporter.get() ) );
	ASSERT_FALSE( l_pImporter->GetGeometries().empty() );

	std::set< Trivet3D::SceneNode * > l_setNodes;

	for ( auto const & l_pair : l_pImporter->GetGeometries() )
	{
		ASSERT_TRUE( l_pair.second->GetParent() );
		l_setNodes.insert( l_pair.second->GetParent() );
	}

	// The model's centre and reach (the farthest point from the centre) in world space.
	auto l_measure = [&l_pImporter]( glm::vec3 & p_centre, float & p_fReach )
	{
		glm::vec3 l_low( 1e30f );
		glm::vec3 l_high( -1e30f );
		std::vector< glm::vec3 > l_arrayPoints;

		for ( auto const & l_pair : l_pImporter->GetGeometries() )
		{
			std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pair.second->GetMesh();

			for ( uint32_t s = 0; l_pMesh && s < l_pMesh->GetNbSubmeshes(); ++s )
			{
				for ( uint32_t i = 0; i < l_pMesh->GetSubmesh( s )->GetNbPoints(); ++i )
				{
					auto const & l_pPoint = l_pMesh->GetSubmesh( s )->GetPoint( i );
					float const l_coords[3] = { ( *l_pPoint )[0], ( *l_pPoint )[1], ( *l_pPoint )[2] };
					std::array< float, 3 > l_world = ToWorld( l_pair.second->GetParent(), l_coords );
					l_arrayPoints.emplace_back( l_world[0], l_world[1], l_world[2] );
					l_low = glm::min( l_low, l_arrayPoints.back() );
					l_high = glm::max( l_high, l_arrayPoints.back() );
				}
			}
		}

		p_centre = ( l_low + l_high ) * 0.5f;
		p_fReach = 0.0f;

		for ( glm::vec3 const & l_point : l_arrayPoints )
		{
			p_fReach = std::max( p_fReach, glm::length( l_point - p_centre ) );
		}
	};
	// Turned so that three of the cube's faces show, then centred three times its reach beyond the origin, all
	// of it within the window.
	glm::quat const l_turn = glm::angleAxis( glm::radians( 30.0f ), glm::vec3( 1.0f, 0.0f, 0.0f ) ) * glm::angleAxis( glm::radians( 40.0f ), glm::vec3( 0.0f, 1.0f, 0.0f ) );

	for ( Trivet3D::SceneNode * l_pNode : l_setNodes )
	{
		l_pNode->SetOrientation( l_turn.w, l_turn.x, l_turn.y, l_turn.z );
	}

	glm::vec3 l_centre;
	float l_fReach = 0.0f;
	l_measure( l_centre, l_fReach );
	ASSERT_GT( l_fReach, 0.0f );
	glm::vec3 const l_offset = glm::vec3( 0.0f, 0.0f, -3.0f * l_fReach ) - l_centre;

	for ( Trivet3D::SceneNode * l_pNode : l_setNodes )
	{
		l_pNode->Translate( l_offset.x, l_offset.y, l_offset.z );
	}

	l_measure( l_centre, l_fReach );
	ASSERT_NEAR( -3.0f * l_fReach, l_centre.z, 1e-3f * l_fReach );

	// The file's material has no emission and no ambient colour, and lights would show its faces by their
	// normals: a white emission shows the texture as it is.
	std::set< Trivet3D::Material * > l_setMaterials;

	for ( auto const & l_pair : l_pImporter->GetGeometries() )
	{
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pair.second->GetMesh();

		for ( uint32_t s = 0; l_pMesh && s < l_pMesh->GetNbSubmeshes(); ++s )
		{
			std::shared_ptr< Trivet3D::Material > l_pMaterial = l_pMesh->GetSubmesh( s )->GetMaterial();
			ASSERT_TRUE( l_pMaterial && l_pMaterial->GetNbPasses() > 0 );
			ASSERT_EQ( 1u, l_pMaterial->GetPass( 0 )->GetNbTexUnits() ) << "the file's texture is on the pass";
			l_pMaterial->GetPass( 0 )->SetEmissive( 1.0f, 1.0f, 1.0f, 1.0f );
		}
	}

	int const l_iSize = 96;
	l_engine.AddWindow( l_iSize, l_iSize );
	ASSERT_TRUE( l_engine.GetWindow( 0 ) );
	// Frames until the window is set up and the texture is on the render thread.
	ASSERT_TRUE( l_engine.WaitFrames( 6 ) );
	std::shared_ptr< Trivet3D::Camera > l_pCamera = l_engine.GetWindow( 0 )->GetCamera();
	ASSERT_TRUE( l_pCamera && l_pCamera->GetParent() );
	// The window's first frame moves its camera 5 units back on its node; it renders from 10 (the node's matrix holds the
	// translation, and its position is applied once more): the projection below follows the renderer.
	Trivet3D::SceneNode * l_pCameraNode = l_pCamera->GetParent();
	Trivet3D::Viewport const & l_viewport = *l_pCamera->GetViewport();
	glm::mat4 const l_projection = glm::perspective( glm::radians( l_viewport.GetFOVY() ), 1.0f, l_viewport.GetNearView(), l_viewport.GetFarView() );
	glm::mat4 const l_view = glm::make_mat4( l_pCameraNode->GetRotationMatrix().const_ptr() )
		* glm::translate( glm::mat4( 1.0f ), glm::vec3( l_pCameraNode->GetPosition()[0], l_pCameraNode->GetPosition()[1], l_pCameraNode->GetPosition()[2] ) );
	ASSERT_NEAR( 10.0f, glm::length( glm::vec3( glm::inverse( l_view )[3] ) ), 1e-3f ) << "the camera's distance from the origin";

	// Every triangle of the model, from its node's world transform to the window's pixels.
	std::vector< ScreenTriangle > l_arrayTriangles;
	glm::vec2 l_min( 1e9f );
	glm::vec2 l_max( -1e9f );

	for ( auto const & l_pair : l_pImporter->GetGeometries() )
	{
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pair.second->GetMesh();

		for ( uint32_t s = 0; l_pMesh && s < l_pMesh->GetNbSubmeshes(); ++s )
		{
			std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->GetSubmesh( s );

			for ( auto const & l_pGroup : l_pSubmesh->GetSmoothGroups() )
			{
				for ( auto const & l_pFace : l_pGroup->GetFaces() )
				{
					ScreenTriangle l_triangle;

					for ( uint32_t c = 0; c < 3; ++c )
					{
						auto const & l_pPoint = l_pSubmesh->GetPoint( l_pFace->GetVertex( c ).GetIndex() );
						float const l_coords[3] = { ( *l_pPoint )[0], ( *l_pPoint )[1], ( *l_pPoint )[2] };
						std::array< float, 3 > l_world = ToWorld( l_pair.second->GetParent(), l_coords );
						glm::vec4 l_clip = l_projection * l_view * glm::vec4( l_world[0], l_world[1], l_world[2], 1.0f );
						ASSERT_GT( l_clip.w, 0.0f ) << "the model lies in front of the camera";
						glm::vec2 l_ndc = glm::vec2( l_clip ) / l_clip.w;
						l_triangle.m_corners[c] = glm::vec2( ( l_ndc.x + 1.0f ) * 0.5f * float( l_iSize ), ( 1.0f - l_ndc.y ) * 0.5f * float( l_iSize ) );
						l_min = glm::min( l_min, l_triangle.m_corners[c] );
						l_max = glm::max( l_max, l_triangle.m_corners[c] );
					}

					l_arrayTriangles.push_back( l_triangle );
				}
			}
		}
	}

	ASSERT_FALSE( l_arrayTriangles.empty() );
	// The model fills a good part of the window, and all of it is in the window.
	ASSERT_GT( l_max.x - l_min.x, 10.0f );
	ASSERT_GT( l_max.y - l_min.y, 10.0f );
	ASSERT_GE( l_min.x, 0.0f );
	ASSERT_GE( l_min.y, 0.0f );
	ASSERT_LE( l_max.x, float( l_iSize ) );
	ASSERT_LE( l_max.y, float( l_iSize ) );

	int l_iWidth = 0;
	int l_iHeight = 0;
	std::vector< Rgb > const l_arrayImage = l_engine.Image( 0, l_iWidth, l_iHeight );
	ASSERT_EQ( size_t( l_iSize * l_iSize ), l_arrayImage.size() );
	int l_iInside = 0;
	int l_iOutside = 0;
	int l_iWrongInside = 0;
	int l_iWrongOutside = 0;
	int l_iUntextured = 0;
	std::set< size_t > l_setColours;
	std::string l_strFirstFaults;

	for ( int y = 0; y < l_iSize; ++y )
	{
		for ( int x = 0; x < l_iSize; ++x )
		{
			glm::vec2 l_centre( float( x ) + 0.5f, float( y ) + 0.5f );
			float l_fDepth = -1e9f;

			for ( ScreenTriangle const & l_triangle : l_arrayTriangles )
			{
				l_fDepth = std::max( l_fDepth, Inside( l_triangle, l_centre ) );
			}

			Rgb const & l_pixel = l_arrayImage[size_t( y * l_iSize + x )];
			bool const l_bBackground = Near( l_pixel, 0.5f, 0.5f, 0.5f, 1 );
			// Pixels along the silhouette's edges may go either way.
			if ( l_fDepth > 1.0f )
			{
				++l_iInside;

				if ( l_bBackground )
				{
					++l_iWrongInside;

					if ( l_strFirstFaults.size() < 400 )
					{
						l_strFirstFaults += " background inside at (" + std::to_string( x ) + ", " + std::to_string( y ) + ")";
					}
				}
				else if ( l_fDepth > 2.0f )
				{
					float l_fDistance = 0.0f;
					size_t l_uiColour = NearestTextureColour( l_pixel, l_fDistance );

					if ( l_fDistance < 0.1f )
					{
						// White would show as well without the texture.
						if ( l_uiColour != 0 )
						{
							l_setColours.insert( l_uiColour );
						}
					}
					else
					{
						++l_iUntextured;
					}
				}
			}
			else if ( l_fDepth < -1.0f )
			{
				++l_iOutside;

				if ( !l_bBackground )
				{
					++l_iWrongOutside;

					if ( l_strFirstFaults.size() < 400 )
					{
						l_strFirstFaults += " " + Describe( l_pixel ) + " outside at (" + std::to_string( x ) + ", " + std::to_string( y ) + ")";
					}
				}
			}
		}
	}

	ASSERT_GT( l_iInside, 100 );
	ASSERT_GT( l_iOutside, 100 );
	EXPECT_EQ( 0, l_iWrongInside ) << l_strFirstFaults;
	EXPECT_EQ( 0, l_iWrongOutside ) << l_strFirstFaults;
	// Inside, the texture's colours (blends along the texture's own edges are the few exceptions): one
	// colour of its own on each of the three faces in sight, where the untextured cube is white.
	EXPECT_LT( l_iUntextured, l_iInside / 10 ) << "pixels of no colour of the texture";
	EXPECT_GE( l_setColours.size(), 3u ) << "distinct colours of the texture seen";
	l_pImporter.reset();
	l_engine.Stop();
}
