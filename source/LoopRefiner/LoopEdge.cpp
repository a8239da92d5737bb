/*
 * Holds the two ends of an edge and up to two adjacent faces, and creates its midpoint on the
 * first request so that the faces sharing the edge receive one common vertex.
 */
#include "LoopRefiner/LoopEdge.h"

#include "LoopRefiner/LoopSubdivider.h"

namespace Trivet3D
{
	LoopEdge::LoopEdge( LoopVertexPtr const & p_pVertex1, LoopVertexPtr const & p_pVertex2, FacePtr const & p_pFace1, bool p_bToDivide )
		: m_pVertex1( p_pVertex1 )
		, m_pVertex2( p_pVertex2 )
		, m_pFace1( p_pFace1 )
		, m_bDivided( false )
		, m_bToDivide( p_bToDivide )
		, m_bToDelete( false )
	{
	}

	void LoopEdge::AddFace( FacePtr const & p_pFace )
	{
		// Fills the first free slot; with both taken, a further face is not recorded.
		if ( !m_pFace1 )
		{
			m_pFace1 = p_pFace;
		}
		else if ( !m_pFace2 )
		{
			m_pFace2 = p_pFace;
		}
	}

	LoopVertexPtr LoopEdge::Divide( LoopSubdivider * p_pDivider, float p_fValue )
	{
		LoopVertexPtr l_pReturn;

		// An edge not marked for division yields null, which FaceEdges::Divide treats as failure.
		if ( m_bToDivide )
		{
			if ( !m_bDivided )
			{
				IdPoint< float, 3 > const & l_p1 = *m_pVertex1->GetPoint();
				IdPoint< float, 3 > const & l_p2 = *m_pVertex2->GetPoint();
				m_pMidPoint = p_pDivider->AddPoint( ( l_p1[0] + l_p2[0] ) * p_fValue, ( l_p1[1] + l_p2[1] ) * p_fValue, ( l_p1[2] + l_p2[2] ) * p_fValue );
				// Set whatever AddPoint returned, so a null result is handed out again, not
				// retried, until SetToDivide clears it.
				m_bDivided = true;
			}

			l_pReturn = m_pMidPoint;
		}

		return l_pReturn;
	}

	// Forgets the earlier midpoint, so the next Divide adds a new point.
	void LoopEdge::SetToDivide()
	{
		m_bToDivide = true;
		m_bDivided = false;
		m_pMidPoint.reset();
	}
}
