/*
 * Traces parallel rays through a scene on the processor and writes the picture to a file row by
 * row. Draw checks the scene, opens the file and then holds the scene's mutex while ComputePixel
 * works out each pixel. A pixel follows its ray from surface to surface, adding the unshadowed
 * lights at each hit with a weight that shrinks or grows by the pass's shininess. Surface hits and
 * shadow tests both go through the root node's GetNearestGeometry.
 */
#include "Trivet3D/main/RenderEngine.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Ray.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/Colour.h"
#include "trivetutils/ScopedLock.h"
#include "trivetutils/SphereBox.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		typedef Point< float, 3 > Point3;

		constexpr int ImageSize = 256;
		constexpr int MaxReflections = 10;
		constexpr float StartDistance = 20000.0f;

		unsigned char ToByte( float p_fChannel )
		{
			float l_fValue = p_fChannel * 255.0f;

			// NaN compares false both ways: it ends as 0.
			if ( !( l_fValue > 0.0f ) )
			{
				return 0;
			}

			// Clamped before the cast, since converting an out-of-range float to unsigned char is
			// undefined. Fractions are cut off: 0.5 gives 127.5 and is stored as 127.
			return l_fValue >= 255.0f ? 255 : static_cast< unsigned char >( l_fValue );
		}

		// The root node must exist, which Draw checks beforehand. p_pBgr receives three bytes; a
		// pixel whose ray hits nothing stays black.
		void ComputePixel( Scene const & p_scene, int p_iX, int p_iY, unsigned char * p_pBgr )
		{
			SceneNode const & l_root = *p_scene.GetRootNode();
			float l_fColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
			float l_fCoefficient = 1.0f;
			int l_iLevel = 0;
			// One world unit per pixel and no perspective: the image covers -128 to 127 in x and
			// y.
			Point3 l_ptOrigin( float( p_iX - ImageSize / 2 ), float( p_iY - ImageSize / 2 ), -10000.0f );
			Point3 l_ptDirection( 0.0f, 0.0f, 1.0f );

			do
			{
				Ray l_ray( l_ptOrigin, l_ptDirection );
				// Goes in as the starting value and is read after the call as the distance of the
				// hit.
				float l_fDistance = StartDistance;
				std::shared_ptr< Submesh > l_pSubmesh;
				// Only what can be shaded: a geometry without a material neither ends the pixel nor casts shadows.
				Geometry * l_pGeometry = l_root.GetNearestGeometry( &l_ray, l_fDistance, nullptr, &l_pSubmesh, true );

				if ( !l_pGeometry || !l_pSubmesh )
				{
					break;
				}

				Point3 l_ptHit( l_ptOrigin + l_ptDirection * l_fDistance );
				// The sphere-style normal, from the submesh's bounding-sphere centre placed in the world.
				Point3 l_ptNormal( l_ptHit - Ray::NodeToWorld( l_pGeometry->GetParent(), l_pSubmesh->GetSphere().GetCenter() ) );
				float l_fSquared = l_ptNormal.Dot( l_ptNormal );

				if ( l_fSquared == 0.0f )
				{
					break;
				}

				l_ptNormal /= std::sqrt( l_fSquared );
				std::shared_ptr< Material > l_pMaterial = l_pSubmesh->GetMaterial();
				PassPtr l_pPass = l_pMaterial ? l_pMaterial->GetPass( 0 ) : PassPtr();

				if ( !l_pPass )
				{
					break;
				}

				for ( Scene::LightPtrStrMap::const_iterator l_it = p_scene.GetLightsIterator(); l_it != p_scene.GetLightsEnd(); ++l_it )
				{
					Light const * l_pLight = l_it->second.get();

					if ( !l_pLight || !l_pLight->GetParent() )
					{
						continue;
					}

					Point3 l_ptToLight( Ray::NodeToWorld( l_pLight->GetParent(), Point3() ) - l_ptHit );

					// A light behind the surface adds nothing, so the shadow ray is spared.
					if ( l_ptNormal.Dot( l_ptToLight ) <= 0.0f )
					{
						continue;
					}

					float l_fLightDistance = l_ptToLight.GetLength();

					if ( l_fLightDistance <= 0.0f )
					{
						continue;
					}

					Point3 l_ptLightDirection( l_ptToLight / l_fLightDistance );
					Ray l_shadow( l_ptHit, l_ptLightDirection );
					float l_fShadowDistance = l_fLightDistance;

					if ( !l_root.GetNearestGeometry( &l_shadow, l_fShadowDistance, nullptr, nullptr, true ) )
					{
						float l_fLambert = l_ptLightDirection.Dot( l_ptNormal ) * l_fCoefficient;
						Colour const & l_lightColour = l_pLight->GetDiffuse();
						Colour const & l_passColour = l_pPass->GetDiffuse();

						for ( uint32_t i = 0; i < 4; ++i )
						{
							l_fColour[i] += l_lightColour[i] * l_passColour[i] * l_fLambert;
						}
					}
				}

				l_fCoefficient *= l_pPass->GetShininess();
				float l_fReflect = 2.0f * l_ptDirection.Dot( l_ptNormal );
				l_ptOrigin = l_ptHit;
				// Mirrors the direction about the normal and keeps its unit length: direction (0,
				// 0, 1) on normal (0, 0, -1) gives l_fReflect = -2 and the new direction (0, 0,
				// -1).
				l_ptDirection = l_ptDirection - l_ptNormal * l_fReflect;
				++l_iLevel;
			}
			while ( l_fCoefficient > 0.0f && l_iLevel < MaxReflections );

			p_pBgr[0] = ToByte( l_fColour[2] );
			p_pBgr[1] = ToByte( l_fColour[1] );
			p_pBgr[2] = ToByte( l_fColour[0] );
		}
	}

	RenderEngine::RenderEngine( String const & p_strFileName, std::shared_ptr< Scene > p_pScene )
		: m_pScene( p_pScene )
		, m_strFileName( p_strFileName )
	{
	}

	RenderEngine::~RenderEngine()
	{
	}

	bool RenderEngine::Draw()
	{
		if ( !m_pScene || !m_pScene->GetRootNode() )
		{
			return false;
		}

		FILE * l_pFile = std::fopen( m_strFileName.c_str(), "wb" );

		if ( !l_pFile )
		{
			return false;
		}

		// Type 2 is uncompressed true colour; width and height are the low-byte-first pairs 0, 1,
		// which is 256, so they must change together with ImageSize.
		static unsigned char const s_header[18] = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 24, 0 };
		bool l_bReturn = std::fwrite( s_header, 1, sizeof( s_header ), l_pFile ) == sizeof( s_header );
		std::vector< unsigned char > l_arrayRow( ImageSize * 3 );
		MultiThreading::ScopedLock l_lock( m_pScene->GetMutex() );

		for ( int y = 0; y < ImageSize && l_bReturn; ++y )
		{
			Logger::LogMessage( "y : %i", y );

			for ( int x = 0; x < ImageSize; ++x )
			{
				ComputePixel( *m_pScene, x, y, &l_arrayRow[3 * x] );
			}

			l_bReturn = std::fwrite( l_arrayRow.data(), 1, l_arrayRow.size(), l_pFile ) == l_arrayRow.size();
		}

		// fclose stands first so that the file is closed even after a failed write; its result
		// counts because buffered data may only reach the disk here.
		l_bReturn = std::fclose( l_pFile ) == 0 && l_bReturn;
		return l_bReturn;
	}
}
