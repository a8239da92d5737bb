// Picking in a scene with a ray, and the import of a model file through an importer.

#include "Trivet3D/main/Importer.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Ray.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/ScopedLock.h"
#include "trivetutils/SphereBox.h"

#include <exception>

using namespace Trivet;
using namespace Trivet::Math;
using Trivet::MultiThreading::ScopedLock;

namespace Trivet3D
{
	namespace
	{
		constexpr float StartDistance = 10000000.0f;

		//! Bounding volumes never computed (a point at the origin) bound nothing, so they cull nothing.
		bool IsComputed( SphereBox const & p_sphere, CubeBox const & p_box )
		{
			return p_sphere.GetRadius() > 0.0f || p_box.GetMin() != p_box.GetMax();
		}

		//! The sphere test with the ray's direction made unit (the test assumes it), and the box test.
		void TestVolumes( Ray const & p_ray, SphereBox const & p_sphere, CubeBox const & p_box, float & p_fSphere, float & p_fBox )
		{
			Ray const l_unit( p_ray.GetOrigin(), p_ray.GetDirection().GetNormalised() );
			p_fSphere = l_unit.Intersects( p_sphere );
			p_fBox = p_ray.Intersects( p_box );
		}
	}

	void Scene::Select( Ray * p_pRay, GeometryPtr & p_pGeometry, std::shared_ptr< Submesh > & p_pSubmesh, std::shared_ptr< Face > * p_ppFace, Vertex * p_pVertex )
	{
		ScopedLock l_lock( m_mutex );
		GeometryPtr l_pGeometry;
		std::shared_ptr< Submesh > l_pSubmesh;
		std::shared_ptr< Face > l_pFace;
		uint32_t l_uiVertex = 0;
		float l_fBest = StartDistance;

		for ( GeometryPtrStrMap::const_iterator l_it = m_mapGeometries.begin(); p_pRay && l_it != m_mapGeometries.end(); ++l_it )
		{
			Geometry const & l_geometry = *l_it->second;
			std::shared_ptr< Mesh > l_pMesh = l_geometry.GetMesh();

			if ( !l_geometry.IsVisible() || !l_pMesh )
			{
				continue;
			}

			// Distances along the ray in the node's space are distances along the ray in the world.
			Ray const l_local = p_pRay->GetInNodeSpace( l_geometry.GetParent() );
			float l_fSphere = 0.0f;
			float l_fBox = 0.0f;

			if ( IsComputed( l_pMesh->GetSphere(), l_pMesh->GetCubeBox() ) )
			{
				TestVolumes( l_local, l_pMesh->GetSphere(), l_pMesh->GetCubeBox(), l_fSphere, l_fBox );

				if ( !( l_fSphere > 0.0f ) || !( l_fBox > 0.0f ) )
				{
					continue;
				}
			}

			for ( uint32_t i = 0; i < l_pMesh->GetNbSubmeshes(); ++i )
			{
				std::shared_ptr< Submesh > l_pCurrent = l_pMesh->GetSubmesh( i );

				if ( !l_pCurrent )
				{
					continue;
				}

				// Read through const: a submesh without volumes of its own is not given any.
				Submesh const & l_current = *l_pCurrent;

				if ( IsComputed( l_current.GetSphere(), l_current.GetCubeBox() ) )
				{
					TestVolumes( l_local, l_current.GetSphere(), l_current.GetCubeBox(), l_fSphere, l_fBox );

					if ( l_fSphere < 0.0f || l_fBox < 0.0f )
					{
						continue;
					}
				}

				for ( std::shared_ptr< SmoothingGroup > const & l_pGroup : l_pCurrent->GetSmoothGroups() )
				{
					for ( std::shared_ptr< Face > const & l_pCandidate : l_pGroup->GetFaces() )
					{
						// A miss (or a hit behind the origin) never beats a hit; ties keep the earlier face.
						float l_fDistance = l_local.Intersects( *l_pCandidate );

						if ( l_fDistance >= 0.0f && l_fDistance < l_fBest )
						{
							l_fBest = l_fDistance;
							l_pGeometry = l_it->second;
							l_pSubmesh = l_pCurrent;
							l_pFace = l_pCandidate;
							// The corner nearest to the hit point, as seen in the world (the node may be scaled).
							Point< float, 3 > l_ptHit( p_pRay->GetOrigin() + p_pRay->GetDirection() * l_fDistance );
							float l_fNearest = 0.0f;

							for ( uint32_t c = 0; c < 3; ++c )
							{
								Point< float, 3 > l_ptCorner( Ray::NodeToWorld( l_geometry.GetParent(), l_pCandidate->GetVertex( c ).GetCoords() ) );
								float l_fCorner = ( l_ptCorner - l_ptHit ).GetSquaredLength();

								if ( c == 0 || l_fCorner < l_fNearest )
								{
									l_fNearest = l_fCorner;
									l_uiVertex = c;
								}
							}
						}
					}
				}
			}
		}

		p_pGeometry = l_pGeometry;
		p_pSubmesh = l_pSubmesh;

		if ( p_ppFace )
		{
			*p_ppFace = l_pFace;
		}

		if ( p_pVertex && l_pFace )
		{
			*p_pVertex = l_pFace->GetVertex( l_uiVertex );
		}
	}

	bool Scene::ImportExternal( String const & p_strPath, Importer * p_pImporter )
	{
		if ( !p_pImporter )
		{
			Logger::LogError( "Scene :: ImportExternal - No importer for %s", p_strPath.c_str() );
			return false;
		}

		// Scoped: an importer that throws leaves the scene unlocked.
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = false;

		try
		{
			l_bReturn = p_pImporter->Import( Utils::Path( p_strPath ) );
		}
		catch ( std::exception const & p_exception )
		{
			Logger::LogError( "Scene :: ImportExternal - The import of %s failed: %s", p_strPath.c_str(), p_exception.what() );
			l_bReturn = false;
		}
		catch ( ... )
		{
			Logger::LogError( "Scene :: ImportExternal - The import of %s failed", p_strPath.c_str() );
			l_bReturn = false;
		}

		if ( l_bReturn )
		{
			for ( Importer::GeometryPtrStrMap::value_type const & l_pair : p_pImporter->GetGeometries() )
			{
				if ( l_pair.second && m_mapGeometries.find( l_pair.first ) == m_mapGeometries.end() )
				{
					m_mapGeometries.insert( l_pair );
					m_mapNewGeometries.insert( l_pair );
					Logger::LogMessage( "_importExternal - Geometry %s added", l_pair.first.c_str() );
				}
			}

			m_bChanged = true;
		}

		return l_bReturn;
	}
}
