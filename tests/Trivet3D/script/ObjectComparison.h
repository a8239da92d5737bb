/*
 * Checks through gtest that two scenes, or two materials, hold the same values, by descending in
 * step through both. The first argument of a helper is the reference: its counts and modes bound
 * the loops and decide which optional values are looked at. An EXPECT lets the walk go on, while
 * an ASSERT stands where later steps rely on the result; it leaves just the helper it is in, so
 * the caller carries on with the next item. ExpectSameScene and ExpectSameMaterial are separate
 * entry points: the scene walk compares the material names of submeshes, not the materials. Nested
 * SCOPED_TRACE texts give the path to a failing value.
 */
#pragma once

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Viewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Two object graphs compared by walking them, value by value: what a written text read back must give.
// Transforms go through the text's six decimals, so they are compared within 1e-5; everything else exactly.
namespace TrivetTest
{
	namespace Compare
	{
		// The tolerance is absolute. A float 0.1234567 written as 0.123457 is about 3e-7 off and
		// passes. From 128 upwards neighbouring floats are more than 1e-5 apart, so there a float
		// component passes only if it comes back identical.
		template< typename T, uint32_t N >
		void ExpectNear( Trivet::Math::Point< T, N > const & p_a, Trivet::Math::Point< T, N > const & p_b )
		{
			for ( uint32_t i = 0; i < N; ++i )
			{
				EXPECT_NEAR( p_a[i], p_b[i], 1e-5f ) << "component " << i;
			}
		}

		// Values that the reference's mode does not use are left out, so two environments may
		// differ in them and still count as the same.
		inline void ExpectSameEnvironment( Trivet3D::TextureEnvironment const & p_a, Trivet3D::TextureEnvironment const & p_b )
		{
			typedef Trivet3D::TextureEnvironment Env;
			EXPECT_EQ( p_b.GetMode(), p_a.GetMode() );
			EXPECT_EQ( p_b.GetRgbCombination(), p_a.GetRgbCombination() );
			EXPECT_EQ( p_b.GetAlphaCombination(), p_a.GetAlphaCombination() );
			// Tested in both loop conditions: outside the combine mode neither loop runs, both
			// flags stay false, and the texture source indices are skipped too.
			bool const l_bCombine = p_a.GetMode() == Env::eModeCombine;
			bool l_bRgbTexture = false;
			bool l_bAlphaTexture = false;

			// The bound comes from the reference's combination. With a count of 2, arguments 0 and
			// 1 are compared and a leftover third one is ignored.
			for ( unsigned int i = 0; l_bCombine && i < Env::GetRgbArgumentCount( p_a.GetRgbCombination() ); ++i )
			{
				SCOPED_TRACE( "rgb argument " + std::to_string( i ) );
				EXPECT_EQ( p_b.GetRgbOperands()[i], p_a.GetRgbOperands()[i] );
				EXPECT_EQ( p_b.GetRgbSources()[i], p_a.GetRgbSources()[i] );
				// Once one argument reads the texture source, the flag stays set through the
				// remaining arguments.
				l_bRgbTexture |= p_a.GetRgbSources()[i] == Env::eCombiSrcTexture;
			}

			for ( unsigned int i = 0; l_bCombine && i < Env::GetAlphaArgumentCount( p_a.GetAlphaCombination() ); ++i )
			{
				SCOPED_TRACE( "alpha argument " + std::to_string( i ) );
				EXPECT_EQ( p_b.GetAlphaOperands()[i], p_a.GetAlphaOperands()[i] );
				EXPECT_EQ( p_b.GetAlphaSources()[i], p_a.GetAlphaSources()[i] );
				l_bAlphaTexture |= p_a.GetAlphaSources()[i] == Env::eCombiSrcTexture;
			}

			// The index has a meaning only if an rgb argument reads from eCombiSrcTexture; the
			// alpha index below follows the same rule with its own flag.
			if ( l_bRgbTexture )
			{
				EXPECT_EQ( p_b.GetRgbTextureSourceIndex(), p_a.GetRgbTextureSourceIndex() );
			}

			if ( l_bAlphaTexture )
			{
				EXPECT_EQ( p_b.GetAlphaTextureSourceIndex(), p_a.GetAlphaTextureSourceIndex() );
			}
		}

		inline void ExpectSameUnit( Trivet3D::TextureUnit const & p_a, Trivet3D::TextureUnit const & p_b )
		{
			typedef Trivet3D::TextureUnit Unit;
			EXPECT_EQ( p_b.GetIndex(), p_a.GetIndex() );
			EXPECT_EQ( p_b.IsTextured(), p_a.IsTextured() );
			EXPECT_EQ( p_b.GetTexturePath(), p_a.GetTexturePath() );
			EXPECT_EQ( p_b.GetWidth(), p_a.GetWidth() );
			EXPECT_EQ( p_b.GetHeight(), p_a.GetHeight() );
			EXPECT_EQ( p_b.GetPrimaryColour(), p_a.GetPrimaryColour() );
			EXPECT_EQ( p_b.GetTextureMapMode(), p_a.GetTextureMapMode() );
			EXPECT_EQ( p_b.GetAlphaFunc(), p_a.GetAlphaFunc() );
			EXPECT_EQ( p_b.GetAlphaValue(), p_a.GetAlphaValue() );
			EXPECT_EQ( p_b.GetRgbMode(), p_a.GetRgbMode() );
			EXPECT_EQ( p_b.GetAlpMode(), p_a.GetAlpMode() );

			// The mode does not change inside the loop, so either both arguments are compared or
			// neither. A unit whose mode is none may carry different leftover arguments.
			for ( unsigned int i = 0; i < 2 && p_a.GetRgbMode() != Unit::eRgbModeNone; ++i )
			{
				EXPECT_EQ( p_b.GetRgbArgument( i ), p_a.GetRgbArgument( i ) );
			}

			for ( unsigned int i = 0; i < 2 && p_a.GetAlpMode() != Unit::eAlphaModeNone; ++i )
			{
				EXPECT_EQ( p_b.GetAlpArgument( i ), p_a.GetAlpArgument( i ) );
			}

			// Both environments are dereferenced next, so both must exist; two units that both
			// lack one fail here as well.
			ASSERT_TRUE( p_a.GetEnvironment() && p_b.GetEnvironment() );
			ExpectSameEnvironment( *p_a.GetEnvironment(), *p_b.GetEnvironment() );
		}

		// The value is compared in its text form, at index 0, which spares a separate case for
		// each variable type.
		inline void ExpectSameVariables( Trivet3D::FrameVariable const & p_a, Trivet3D::FrameVariable const & p_b )
		{
			EXPECT_EQ( p_b.GetName(), p_a.GetName() );
			EXPECT_EQ( p_b.GetType(), p_a.GetType() );
			EXPECT_EQ( p_b.GetTypeName(), p_a.GetTypeName() );
			EXPECT_EQ( p_b.GetOccurrences(), p_a.GetOccurrences() );
			EXPECT_EQ( p_b.GetStrValue( 0 ), p_a.GetStrValue( 0 ) );
		}

		// A template, because the three program classes are handled alike: the code needs just
		// GetFrameVariables and GetProgram from them.
		template< class Program >
		void ExpectSameStages( Program const & p_a, Program const & p_b )
		{
			EXPECT_EQ( p_b.GetFrameVariables().size(), p_a.GetFrameVariables().size() );

			// The index is cast to the stage enumeration, which requires its values to run without
			// gaps from 0 to eNbShaderTypes - 1.
			for ( unsigned int i = 0; i < Trivet3D::eNbShaderTypes; ++i )
			{
				SCOPED_TRACE( "stage " + std::to_string( i ) );
				auto l_pA = p_a.GetProgram( Trivet3D::eSHADER_PROGRAM_TYPE( i ) );
				auto l_pB = p_b.GetProgram( Trivet3D::eSHADER_PROGRAM_TYPE( i ) );
				// After this, testing l_pA is enough to know that both stages exist. A stage
				// present on one side alone ends the comparison of this program, later stages
				// included.
				ASSERT_EQ( bool( l_pB ), bool( l_pA ) );

				if ( l_pA )
				{
					EXPECT_EQ( l_pB->GetFile(), l_pA->GetFile() );
					EXPECT_EQ( l_pB->GetSource(), l_pA->GetSource() );
					// The loop below advances l_itB without testing for its end, so equal sizes
					// are what keeps it in range.
					ASSERT_EQ( l_pB->GetFrameVariables().size(), l_pA->GetFrameVariables().size() );
					auto l_itB = l_pB->GetFrameVariables().begin();

					for ( auto const & l_pair : l_pA->GetFrameVariables() )
					{
						SCOPED_TRACE( l_pair.first );
						// Variables are paired by iteration order, not looked up by name. One
						// differing name can therefore shift the pairs after it and produce a run
						// of failures; the first is the one to read.
						EXPECT_EQ( l_itB->first, l_pair.first );
						ExpectSameVariables( *l_pair.second, *l_itB->second );
						++l_itB;
					}
				}
			}
		}

		inline void ExpectSameProgram( Trivet3D::Pass const & p_a, Trivet3D::Pass const & p_b )
		{
			typedef Trivet3D::ShaderProgramBase Base;
			ASSERT_EQ( p_b.HasShader(), p_a.HasShader() );

			if ( p_a.HasShader() )
			{
				Base::eSHADER_TYPE const l_eType = p_a.GetShader< Base >()->GetType();
				// The case chosen from the reference asks both passes for the same concrete class,
				// so the types have to agree before the switch.
				ASSERT_EQ( p_b.GetShader< Base >()->GetType(), l_eType );

				// There is no default: a shader of another type is compared by its type alone.
				switch ( l_eType )
				{
				case Base::eGlslShader:
					ExpectSameStages( *p_a.GetShader< Trivet3D::GlslShaderProgram >(), *p_b.GetShader< Trivet3D::GlslShaderProgram >() );
					break;

				case Base::eHlslShader:
					ExpectSameStages( *p_a.GetShader< Trivet3D::HlslShaderProgram >(), *p_b.GetShader< Trivet3D::HlslShaderProgram >() );
					break;

				case Base::eCgShader:
					ExpectSameStages( *p_a.GetShader< Trivet3D::CgShaderProgram >(), *p_b.GetShader< Trivet3D::CgShaderProgram >() );
					break;
				}
			}
		}

		inline void ExpectSamePass( Trivet3D::Pass const & p_a, Trivet3D::Pass const & p_b )
		{
			EXPECT_EQ( p_b.GetAmbient(), p_a.GetAmbient() );
			EXPECT_EQ( p_b.GetDiffuse(), p_a.GetDiffuse() );
			EXPECT_EQ( p_b.GetSpecular(), p_a.GetSpecular() );
			EXPECT_EQ( p_b.GetEmissive(), p_a.GetEmissive() );
			EXPECT_EQ( p_b.GetAlpha(), p_a.GetAlpha() );
			EXPECT_EQ( p_b.GetShininess(), p_a.GetShininess() );
			EXPECT_EQ( p_b.GetTexBaseColour(), p_a.GetTexBaseColour() );
			EXPECT_EQ( p_b.IsDoubleFace(), p_a.IsDoubleFace() );
			EXPECT_EQ( p_b.GetSrcBlendFactor(), p_a.GetSrcBlendFactor() );
			EXPECT_EQ( p_b.GetDstBlendFactor(), p_a.GetDstBlendFactor() );
			// The loop indexes both passes with the reference's count. Unequal counts end the
			// function here, so the shader program is not compared either.
			ASSERT_EQ( p_b.GetNbTexUnits(), p_a.GetNbTexUnits() );

			for ( unsigned int i = 0; i < p_a.GetNbTexUnits(); ++i )
			{
				SCOPED_TRACE( "unit " + std::to_string( i ) );
				ExpectSameUnit( *p_a.GetTextureUnit( i ), *p_b.GetTextureUnit( i ) );
			}

			// Still reached when a unit fails inside ExpectSameUnit, since an ASSERT there returns
			// to the loop above and not out of this function.
			ExpectSameProgram( p_a, p_b );
		}

		// Passes are matched by position, so the same passes in another order count as different.
		inline void ExpectSameMaterial( Trivet3D::Material const & p_a, Trivet3D::Material const & p_b )
		{
			EXPECT_EQ( p_b.GetName(), p_a.GetName() );
			ASSERT_EQ( p_b.GetNbPasses(), p_a.GetNbPasses() );

			for ( unsigned int i = 0; i < p_a.GetNbPasses(); ++i )
			{
				SCOPED_TRACE( "pass " + std::to_string( i ) );
				ExpectSamePass( *p_a.GetPass( i ), *p_b.GetPass( i ) );
			}
		}

		// The index is part of the comparison: a corner at the same coordinates that refers to
		// another point of the submesh fails.
		inline void ExpectSameVertex( Trivet3D::Vertex const & p_a, Trivet3D::Vertex const & p_b )
		{
			EXPECT_EQ( p_b.GetIndex(), p_a.GetIndex() );
			EXPECT_EQ( p_b.GetCoords(), p_a.GetCoords() );
			EXPECT_EQ( p_b.GetNormal(), p_a.GetNormal() );
			EXPECT_EQ( p_b.GetTangent(), p_a.GetTangent() );
			EXPECT_EQ( p_b.GetTexCoord(), p_a.GetTexCoord() );
		}

		// Submeshes, points, smoothing groups and faces are all matched by position, and their
		// numbers are compared exactly. The ASSERTs sit in this one function, so a wrong count at
		// any depth ends the whole mesh, including the submeshes that follow.
		inline void ExpectSameMesh( Trivet3D::Mesh const & p_a, Trivet3D::Mesh const & p_b )
		{
			EXPECT_EQ( p_b.GetName(), p_a.GetName() );
			EXPECT_EQ( p_b.GetMeshType(), p_a.GetMeshType() );
			ASSERT_EQ( p_b.GetNbSubmeshes(), p_a.GetNbSubmeshes() );

			for ( uint32_t i = 0; i < p_a.GetNbSubmeshes(); ++i )
			{
				SCOPED_TRACE( "submesh " + std::to_string( i ) );
				Trivet3D::Submesh const & l_a = *p_a.GetSubmesh( i );
				Trivet3D::Submesh const & l_b = *p_b.GetSubmesh( i );
				EXPECT_EQ( l_b.GetMaterialName(), l_a.GetMaterialName() );
				ASSERT_EQ( l_b.GetNbPoints(), l_a.GetNbPoints() );

				for ( uint32_t j = 0; j < l_a.GetNbPoints(); ++j )
				{
					// Compares the points themselves, not the pointers, which belong to two
					// different meshes.
					EXPECT_EQ( *l_b.GetPoint( j ), *l_a.GetPoint( j ) ) << "point " << j;
				}

				ASSERT_EQ( l_b.GetNbSmoothGroups(), l_a.GetNbSmoothGroups() );

				for ( uint32_t j = 0; j < l_a.GetNbSmoothGroups(); ++j )
				{
					Trivet3D::SmoothingGroup const & l_groupA = *l_a.GetSmoothGroup( j );
					Trivet3D::SmoothingGroup const & l_groupB = *l_b.GetSmoothGroup( j );
					ASSERT_EQ( l_groupB.GetNbFaces(), l_groupA.GetNbFaces() ) << "group " << j;

					for ( uint32_t k = 0; k < l_groupA.GetNbFaces(); ++k )
					{
						SCOPED_TRACE( "group " + std::to_string( j ) + " face " + std::to_string( k ) );
						Trivet3D::Face const & l_faceA = *l_groupA.GetFace( k );
						Trivet3D::Face const & l_faceB = *l_groupB.GetFace( k );

						// The traces add up: a failure here is reported with its corner, its group
						// and face, and its submesh.
						for ( uint32_t l = 0; l < 3; ++l )
						{
							SCOPED_TRACE( "corner " + std::to_string( l ) );
							// The corners' normals; the smooth normals are derived (a script's corner normals
							// leave them computed, a mesh file gives them the corners' normals).
							ExpectSameVertex( l_faceA.GetVertex( l ), l_faceB.GetVertex( l ) );
						}

						EXPECT_EQ( l_faceB.GetFlatNormal(), l_faceA.GetFlatNormal() );
					}
				}
			}
		}

		// Parents are compared by name, without recursion. The hierarchy is covered because
		// ExpectSameScene calls this for its listed nodes and for the root node.
		inline void ExpectSameNode( Trivet3D::SceneNode const & p_a, Trivet3D::SceneNode const & p_b )
		{
			ASSERT_EQ( bool( p_b.GetParent() ), bool( p_a.GetParent() ) );

			if ( p_a.GetParent() )
			{
				EXPECT_EQ( p_b.GetParent()->GetName(), p_a.GetParent()->GetName() );
			}

			ExpectNear( p_a.GetPosition(), p_b.GetPosition() );
			ExpectNear( p_a.GetScale(), p_b.GetScale() );
			// The cast presents the orientation as four floats, which ExpectNear compares one by
			// one, sign included: 0.5 against -0.5 fails.
			ExpectNear( static_cast< Trivet::Math::Point< float, 4 > const & >( p_a.GetOrientation() ), static_cast< Trivet::Math::Point< float, 4 > const & >( p_b.GetOrientation() ) );
			ASSERT_EQ( p_b.GetAttachedObjects().size(), p_a.GetAttachedObjects().size() );
			// Attached objects are walked in step and compared by key alone; the equal sizes
			// asserted above keep l_itB in range. Cameras, lights and geometries have their
			// contents compared from ExpectSameScene.
			auto l_itB = p_b.GetAttachedObjects().begin();

			for ( auto const & l_pair : p_a.GetAttachedObjects() )
			{
				EXPECT_EQ( l_itB->first, l_pair.first );
				++l_itB;
			}
		}

		// Shared by lights, cameras and geometries: an object must hang on a node of the same
		// name, or on none in both graphs.
		inline void ExpectSameObjectNode( Trivet3D::MovableObject const & p_a, Trivet3D::MovableObject const & p_b )
		{
			ASSERT_EQ( bool( p_b.GetParent() ), bool( p_a.GetParent() ) );

			if ( p_a.GetParent() )
			{
				EXPECT_EQ( p_b.GetParent()->GetName(), p_a.GetParent()->GetName() );
			}
		}

		inline void ExpectSameLight( Trivet3D::Light const & p_a, Trivet3D::Light const & p_b )
		{
			ExpectSameObjectNode( p_a, p_b );
			EXPECT_EQ( p_b.GetLightType(), p_a.GetLightType() );
			EXPECT_EQ( p_b.GetAmbient(), p_a.GetAmbient() );
			EXPECT_EQ( p_b.GetDiffuse(), p_a.GetDiffuse() );
			EXPECT_EQ( p_b.GetSpecular(), p_a.GetSpecular() );

			// A pointer cast gives null when the light is of another class, so a light that is
			// neither a point nor a spot light skips both blocks.
			if ( auto l_pA = dynamic_cast< Trivet3D::PointLight const * >( &p_a ) )
			{
				auto l_pB = dynamic_cast< Trivet3D::PointLight const * >( &p_b );
				// A differing light type is only an EXPECT above, so the second light may still be
				// of another class; this stops before it is dereferenced.
				ASSERT_TRUE( l_pB );
				EXPECT_EQ( l_pB->GetAttenuation(), l_pA->GetAttenuation() );
			}

			if ( auto l_pA = dynamic_cast< Trivet3D::SpotLight const * >( &p_a ) )
			{
				auto l_pB = dynamic_cast< Trivet3D::SpotLight const * >( &p_b );
				ASSERT_TRUE( l_pB );
				EXPECT_EQ( l_pB->GetCutOff(), l_pA->GetCutOff() );
				EXPECT_EQ( l_pB->GetExponent(), l_pA->GetExponent() );
			}
		}

		inline void ExpectSameCamera( Trivet3D::Camera const & p_a, Trivet3D::Camera const & p_b )
		{
			EXPECT_EQ( p_b.GetName(), p_a.GetName() );
			ExpectSameObjectNode( p_a, p_b );
			// Both cameras need a viewport, as it is dereferenced without a test; its type is what
			// gets compared.
			EXPECT_EQ( p_b.GetViewport()->GetType(), p_a.GetViewport()->GetType() );
		}

		//! Nodes, cameras (the root camera first), lights, geometries and their meshes, and the ambient light.
		inline void ExpectSameScene( Trivet3D::Scene const & p_a, Trivet3D::Scene const & p_b )
		{
			EXPECT_EQ( p_b.GetAmbientLight(), p_a.GetAmbientLight() );
			// Equal counts, together with the lookup by name below, also reveal a node that exists
			// in the second scene alone.
			ASSERT_EQ( std::distance( p_b.GetNodesIterator(), p_b.GetNodesEnd() ), std::distance( p_a.GetNodesIterator(), p_a.GetNodesEnd() ) );

			for ( auto l_it = p_a.GetNodesIterator(); l_it != p_a.GetNodesEnd(); ++l_it )
			{
				SCOPED_TRACE( "node " + l_it->first );
				// Looked up by name, so the two scenes may list their nodes in different orders.
				Trivet3D::SceneNodePtr l_pNode = p_b.GetNode( l_it->first );
				ASSERT_TRUE( l_pNode );
				ExpectSameNode( *l_it->second, *l_pNode );
			}

			// Checked on its own, so the result does not depend on the root being among the listed
			// nodes. Both scenes must have one.
			ExpectSameNode( *p_a.GetRootNode(), *p_b.GetRootNode() );
			ASSERT_EQ( bool( p_b.GetRootCamera() ), bool( p_a.GetRootCamera() ) );

			if ( p_a.GetRootCamera() )
			{
				SCOPED_TRACE( "root camera" );
				ExpectSameCamera( *p_a.GetRootCamera(), *p_b.GetRootCamera() );
			}

			ASSERT_EQ( std::distance( p_b.GetCamerasIterator(), p_b.GetCamerasEnd() ), std::distance( p_a.GetCamerasIterator(), p_a.GetCamerasEnd() ) );

			// Unlike nodes, cameras are paired by iteration order. Only l_itA is tested against
			// its end; the count asserted above bounds l_itB.
			for ( auto l_itA = p_a.GetCamerasIterator(), l_itB = p_b.GetCamerasIterator(); l_itA != p_a.GetCamerasEnd(); ++l_itA, ++l_itB )
			{
				SCOPED_TRACE( "camera " + l_itA->first );
				EXPECT_EQ( l_itB->first, l_itA->first );
				ExpectSameCamera( *l_itA->second, *l_itB->second );
			}

			// Each map is held in a local, so that the size, the loop and the lookups all work on
			// the same container.
			Trivet3D::Scene::LightPtrStrMap const l_mapA = p_a.GetLights();
			Trivet3D::Scene::LightPtrStrMap const l_mapB = p_b.GetLights();
			ASSERT_EQ( l_mapB.size(), l_mapA.size() );

			for ( auto const & l_pair : l_mapA )
			{
				SCOPED_TRACE( "light " + l_pair.first );
				// The name must be present before at() is called with it.
				ASSERT_EQ( l_mapB.count( l_pair.first ), 1u );
				ExpectSameLight( *l_pair.second, *l_mapB.at( l_pair.first ) );
			}

			ASSERT_EQ( std::distance( p_b.GetGeometriesIterator(), p_b.GetGeometriesEnd() ), std::distance( p_a.GetGeometriesIterator(), p_a.GetGeometriesEnd() ) );

			for ( auto l_it = p_a.GetGeometriesIterator(); l_it != p_a.GetGeometriesEnd(); ++l_it )
			{
				SCOPED_TRACE( "geometry " + l_it->first );
				Trivet3D::GeometryPtr l_pGeometry = p_b.GetGeometry( l_it->first );
				ASSERT_TRUE( l_pGeometry );
				ExpectSameObjectNode( *l_it->second, *l_pGeometry );
				// A geometry may have no mesh, provided its counterpart has none either; past this
				// line one test covers both.
				ASSERT_EQ( bool( l_pGeometry->GetMesh() ), bool( l_it->second->GetMesh() ) );

				if ( l_it->second->GetMesh() )
				{
					ExpectSameMesh( *l_it->second->GetMesh(), *l_pGeometry->GetMesh() );
				}
			}
		}
	}
}
