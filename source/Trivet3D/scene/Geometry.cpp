#include "Trivet3D/scene/Geometry.h"

#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Vertex.h"
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/ScenesLock.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/Submesh.h"

using namespace Trivet;

namespace Trivet3D
{
	Geometry::Geometry( Scene * p_pScene, std::shared_ptr< Mesh > p_pMesh, std::shared_ptr< SceneNode > p_pNode, String const & p_strName )
		: MovableObject( p_pScene, p_strName, eGeometry )
		, m_eNormalsMode( p_pScene ? p_pScene->GetNormalsMode() : eNORMALS_MODE( 0 ) )
		, m_pMesh( p_pMesh )
		, m_bListsCreated( false )
		, m_bVisible( true )
		, m_bBuffersToRebuild( false )
	{
		_attachOnBuild( p_pNode.get() );
	}

	Geometry::~Geometry()
	{
		m_bBuffersToRebuild = false;
		m_bVisible = false;
		m_pMesh.reset();
	}

	void Geometry::CreateBuffers( eNORMALS_MODE p_eNormalsMode, unsigned int & p_uiNbFaces, unsigned int & p_uiNbVertex )
	{
		Logger::LogMessage( "Geometry :: CreateBuffers - %d", int( p_eNormalsMode ) );

		if ( !m_pMesh )
		{
			return;
		}

		// Left alone while a threaded subdivision runs; rebuilt by Render once its frame event has run.
		if ( m_pMesh->IsDividing() )
		{
			m_bBuffersToRebuild = true;
			return;
		}

		p_uiNbFaces += m_pMesh->GetNbFaces();
		p_uiNbVertex += m_pMesh->GetNbVertex();
		m_pMesh->SetNormals( p_eNormalsMode );
		m_pMesh->InitialiseBuffers();
		m_eNormalsMode = p_eNormalsMode;
		Logger::LogMessage( "Geometry :: CreateBuffers - NbVertex : %u, NbFaces : %u", m_pMesh->GetNbVertex(), m_pMesh->GetNbFaces() );
		m_bListsCreated = m_pMesh->GetNbSubmeshes() > 0;
		m_bBuffersToRebuild = false;
	}

	void Geometry::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		// After a threaded subdivision the mesh is ready again once the worker's event has rebuilt the
		// submesh; only then are its normals set in the geometry's mode and its buffers uploaded anew.
		if ( m_bBuffersToRebuild && ( !m_pMesh || ( m_pMesh->IsOk() && !m_pMesh->IsDividing() ) ) )
		{
			unsigned int l_uiNbFaces = 0;
			unsigned int l_uiNbVertex = 0;
			CreateBuffers( m_eNormalsMode, l_uiNbFaces, l_uiNbVertex );
		}

		if ( m_bVisible && m_pMesh && m_pMesh->IsOk() && m_bListsCreated )
		{
			for ( unsigned int i = 0; i < m_pMesh->GetNbSubmeshes(); ++i )
			{
				if ( std::shared_ptr< Submesh > l_pSubmesh = m_pMesh->GetSubmesh( i ) )
				{
					l_pSubmesh->Render( p_eDisplayMode );
				}
			}
		}
	}

	void Geometry::EndRender()
	{
	}

	void Geometry::Cleanup()
	{
	}

	void Geometry::Subdivide( unsigned int p_uiIndex, std::shared_ptr< Subdivider > p_pDivider, bool p_bThreaded )
	{
		if ( !m_pMesh )
		{
			return;
		}

		// The divider's earlier run is waited for before the scene is locked: its worker may need the root
		// lock, which the render thread holds while it waits for the scene.
		if ( p_pDivider )
		{
			p_pDivider->WaitForThread();
		}

		// Under the scene's lock, which the render thread takes to rebuild lists and draw: the submesh is
		// read (a threaded run's copies) and marked dividing while nothing else touches it.
		ScenesLock l_lock( GetScene() );
		bool l_bVisible = m_bVisible;
		m_bVisible = false;
		// A threaded run leaves the mesh not ready until its own frame event has rebuilt the submesh, so
		// Render waits for that before it rebuilds: it never races the worker.
		m_bBuffersToRebuild = m_pMesh->Subdivide( p_uiIndex, p_pDivider, p_bThreaded ) || m_bBuffersToRebuild;
		m_bVisible = l_bVisible;
	}

	namespace
	{
		String & AppendPoint( String & p_strText, char const * p_szKind, uint32_t p_uiIndex, Trivet::Math::Point< float, 3 > const & p_point )
		{
			p_strText << p_szKind << "[" << p_uiIndex << "] - Buffer : [" << static_cast< void const * >( p_point.GetCoords() ) << "] - (";
			p_strText << p_point[0] << "," << p_point[1] << "," << p_point[2] << ")";
			return p_strText;
		}
	}

	String & operator<<( String & p_strText, IdPoint< float, 3 > const & p_point )
	{
		return AppendPoint( p_strText, "IdPoint3r", p_point.GetIndex(), p_point );
	}

	String & operator<<( String & p_strText, Vertex const & p_vertex )
	{
		return AppendPoint( p_strText, "Vertex", p_vertex.GetIndex(), p_vertex.GetCoords() );
	}
}
